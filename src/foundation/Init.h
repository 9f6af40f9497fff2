// First and last calls of the program into the utility library.
#pragma once

namespace Pell {

void InitxLib();
void ShutDownxLib();

} // namespace Pell
