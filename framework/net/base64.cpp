/*
 * Turns bytes into Base64 text three input bytes at a time, padding the last group with '=', and
 * adds "\r\n" after each 76 output characters, all in one malloc'd buffer whose size is computed
 * exactly before the loop.
 */
#include "base64.h"

#include <cstdlib>
#include <cstring>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLine = 76;
}  // namespace

char* Base64Encode(const void* data, int length) {
    if (!data) return nullptr;
    const unsigned char* in = static_cast<const unsigned char*>(data);
    const size_t n = length < 0 ? strlen(static_cast<const char*>(data)) : static_cast<size_t>(length);
    if (n == 0) return nullptr;
    // Four characters for each started group of three bytes: 5 bytes give (5 + 2) / 3 * 4 = 8
    // characters.
    const size_t chars = (n + 2) / 3 * 4;
    // Room for one "\r\n" per full 76-character line, plus the terminator.
    char* out = static_cast<char*>(malloc(chars + chars / kLine * 2 + 1));
    if (!out) return nullptr;
    size_t o = 0, column = 0;
    for (size_t i = 0; i < n; i += 3) {
        const unsigned b0 = in[i];
        const unsigned b1 = i + 1 < n ? in[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? in[i + 2] : 0;
        out[o++] = kAlphabet[b0 >> 2];
        out[o++] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        // A missing second byte pads both the third and fourth characters; a missing third byte
        // pads only the fourth.
        out[o++] = i + 1 < n ? kAlphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        out[o++] = i + 2 < n ? kAlphabet[b2 & 63] : '=';
        column += 4;
        if (column == kLine) {
            out[o++] = '\r';
            out[o++] = '\n';
            column = 0;
        }
    }
    out[o] = 0;
    return out;
}
