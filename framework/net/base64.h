// Base64 with the standard alphabet, as Basic credentials use it.
#pragma once

// Encodes length bytes (a negative length: the zero-terminated text). A line break "\r\n"
// follows every 76 output characters, also the last ones when they complete a line.
// Returns a string the caller frees with free(), or null for empty input or no memory.
char* Base64Encode(const void* data, int length);
