// The one translation unit that holds stb_image's implementation, for the pictures the
// real-content archive is made from.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#include <stb_image.h>
