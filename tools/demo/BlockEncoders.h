// Encoders from a drawn picture to the stored level formats. They fit each block's
// endpoints to its extreme values (range fit): exact for blocks of one or two colours,
// close for smooth gradients, which is all the demo draws.
#pragma once

#include "demo/Picture.h"
#include "fixture/Fixture.h"

namespace demo {

// Uncompressed levels, stored blue, green, red (and alpha for the 32-bit one).
fixture::Bytes StoreBgr8(const Picture& picture);
fixture::Bytes StoreBgra8(const Picture& picture);

// Block levels: whole 4 x 4 blocks, at least one each way, rows of blocks top first.
fixture::Bytes EncodeDxt1(const Picture& picture);
fixture::Bytes EncodeDxt3(const Picture& picture);
fixture::Bytes EncodeDxt5(const Picture& picture);
// Two-channel normal-map blocks: the first half from green, the second from red, so the
// picture is drawn as the exported .tga shows it.
fixture::Bytes EncodeAti2(const Picture& picture);

} // namespace demo
