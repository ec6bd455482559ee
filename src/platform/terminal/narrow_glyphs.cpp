/*
 * Replaces each code page 437 byte by one printable 7-bit character and a flag for the character
 * set it belongs to, by a plain table lookup. The table is indexed by the byte itself, so the
 * order of its entries is the mapping: one inserted or left out shifts all that follow. A list
 * that is too short still compiles, its tail filled with NUL characters. Several bytes share an
 * entry, so the original byte cannot be recovered from the result.
 */
#include "platform/terminal/narrow_glyphs.h"

#include <array>

namespace platform {

namespace {

// DEC special graphics: ` diamond, a checkerboard, f degree, g plus-minus, j-n and q-x the
// line drawing set (corners, crossing, lines, tees), y less-or-equal, z greater-or-equal,
// { pi, } pound, ~ centred dot. The double and mixed lines of CP437 become single lines,
// the shades the checkerboard, the solid blocks '#'.
constexpr std::array<NarrowGlyph, 256> kNarrow = {{
    {' ', false}, {'o', false}, {'o', false},  {'v', false},  {'`', true},  {'+', false},
    {'+', false}, {'~', true},  {'#', false},  {'o', false},  {'#', false}, {'o', false},
    {'+', false}, {'d', false}, {'d', false},  {'*', false},  {'>', false}, {'<', false},
    {'|', false}, {'!', false}, {'P', false},  {'S', false},  {'_', false}, {'|', false},
    {'^', false}, {'v', false}, {'>', false},  {'<', false},  {'m', true},  {'-', false},
    {'^', false}, {'v', false}, {' ', false},  {'!', false},  {'"', false}, {'#', false},
    {'$', false}, {'%', false}, {'&', false},  {'\'', false}, {'(', false}, {')', false},
    {'*', false}, {'+', false}, {',', false},  {'-', false},  {'.', false}, {'/', false},
    {'0', false}, {'1', false}, {'2', false},  {'3', false},  {'4', false}, {'5', false},
    {'6', false}, {'7', false}, {'8', false},  {'9', false},  {':', false}, {';', false},
    {'<', false}, {'=', false}, {'>', false},  {'?', false},  {'@', false}, {'A', false},
    {'B', false}, {'C', false}, {'D', false},  {'E', false},  {'F', false}, {'G', false},
    {'H', false}, {'I', false}, {'J', false},  {'K', false},  {'L', false}, {'M', false},
    {'N', false}, {'O', false}, {'P', false},  {'Q', false},  {'R', false}, {'S', false},
    {'T', false}, {'U', false}, {'V', false},  {'W', false},  {'X', false}, {'Y', false},
    {'Z', false}, {'[', false}, {'\\', false}, {']', false},  {'^', false}, {'_', false},
    {'`', false}, {'a', false}, {'b', false},  {'c', false},  {'d', false}, {'e', false},
    {'f', false}, {'g', false}, {'h', false},  {'i', false},  {'j', false}, {'k', false},
    {'l', false}, {'m', false}, {'n', false},  {'o', false},  {'p', false}, {'q', false},
    {'r', false}, {'s', false}, {'t', false},  {'u', false},  {'v', false}, {'w', false},
    {'x', false}, {'y', false}, {'z', false},  {'{', false},  {'|', false}, {'}', false},
    {'~', false}, {'^', false}, {'C', false},  {'u', false},  {'e', false}, {'a', false},
    {'a', false}, {'a', false}, {'a', false},  {'c', false},  {'e', false}, {'e', false},
    {'e', false}, {'i', false}, {'i', false},  {'i', false},  {'A', false}, {'A', false},
    {'E', false}, {'a', false}, {'A', false},  {'o', false},  {'o', false}, {'o', false},
    {'u', false}, {'u', false}, {'y', false},  {'O', false},  {'U', false}, {'c', false},
    {'}', true},  {'Y', false}, {'P', false},  {'f', false},  {'a', false}, {'i', false},
    {'o', false}, {'u', false}, {'n', false},  {'N', false},  {'a', false}, {'o', false},
    {'?', false}, {'-', false}, {'-', false},  {'?', false},  {'?', false}, {'!', false},
    {'<', false}, {'>', false}, {'a', true},   {'a', true},   {'a', true},  {'x', true},
    {'u', true},  {'u', true},  {'u', true},   {'k', true},   {'k', true},  {'u', true},
    {'x', true},  {'k', true},  {'j', true},   {'j', true},   {'j', true},  {'k', true},
    {'m', true},  {'v', true},  {'w', true},   {'t', true},   {'q', true},  {'n', true},
    {'t', true},  {'t', true},  {'m', true},   {'l', true},   {'v', true},  {'w', true},
    {'t', true},  {'q', true},  {'n', true},   {'v', true},   {'v', true},  {'w', true},
    {'w', true},  {'m', true},  {'m', true},   {'l', true},   {'l', true},  {'n', true},
    {'n', true},  {'j', true},  {'l', true},   {'#', false},  {'#', false}, {'#', false},
    {'#', false}, {'#', false}, {'a', false},  {'B', false},  {'G', false}, {'{', true},
    {'S', false}, {'s', false}, {'u', false},  {'t', false},  {'F', false}, {'O', false},
    {'O', false}, {'d', false}, {'8', false},  {'f', false},  {'e', false}, {'n', false},
    {'=', false}, {'g', true},  {'z', true},   {'y', true},   {'|', false}, {'|', false},
    {'/', false}, {'~', false}, {'f', true},   {'~', true},   {'~', true},  {'v', false},
    {'n', false}, {'2', false}, {'#', false},  {' ', false},
}};

}  // namespace

// Both fields are needed to show the right glyph, as the same character occurs in either set: 0x71
// gives 'q' with dec false, the letter, while 0xC4 and 0xCD, the single and double horizontal
// lines, give 'q' with dec true. The caller has to have kDecGraphics in force for the second kind
// and kAsciiGraphics for the first; with the wrong one, a line shows as a row of letters.
NarrowGlyph cp437_to_narrow(std::uint8_t byte) {
    // No range check is needed, as a std::uint8_t cannot exceed the 256 entries. Bytes below 0x20
    // have printable entries too, so they never act as controls on the terminal: 0x1B comes out as
    // '<' and 0x0A as '#'. 0x00 and 0xFF become spaces.
    return kNarrow[byte];
}

}  // namespace platform
