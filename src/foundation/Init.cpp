#include "foundation/Init.h"

#include <lzo1x.h>

namespace Pell {

void InitxLib()
{
    // lzo_init checks that the library was built for this ABI; a mismatch would make
    // every decompression untrustworthy, so it is done once, before anything is read.
    (void)lzo_init();
}

void ShutDownxLib() {}

} // namespace Pell
