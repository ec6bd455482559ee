// The main screen's key tables: every command the browser knows, by key code.

#include "browser/change_dir.h"
#include "browser/commands.h"
#include "browser/deletion.h"
#include "browser/help.h"
#include "browser/navigation.h"
#include "browser/play_commands.h"
#include "browser/tagging.h"
#include "state/quit.h"
#include "state/state.h"

namespace zoetix {

namespace {

// Ties a key code to the function that carries it out; the function's result tells the command
// loop whether to go on reading keys or to begin a new pass.
struct Command {
    int code;
    int (*run)();
};

// Exists to give quit() the signature the table needs; quit() exits the program, so there is no
// result to return.
int escape() {
    quit();
}

// Upper and lower case act alike.
constexpr Command kKeys[] = {
    {13, playloop},     {32, playloop},     {'O', playone},     {'o', playone},
    {'Z', playallonce}, {'z', playallonce}, {'A', playallloop}, {'a', playallloop},
    {'G', playtagloop}, {'g', playtagloop}, {'B', playtagonce}, {'b', playtagonce},
    {'T', tagit},       {'t', tagit},       {'U', untagall},    {'u', untagall},
    {'K', killit},      {'k', killit},      {'D', changedir},   {'d', changedir},
    {'1', digitpage},   {'2', digitpage},   {'3', digitpage},   {'4', digitpage},
    {'5', digitpage},   {'6', digitpage},   {'7', digitpage},   {'8', digitpage},
    {'9', digitpage},   {27, escape},
};

// By the second code, the one after the leading 0.
constexpr Command kExtendedKeys[] = {
    {59, help},     {71, firstrow}, {72, stepup},   {73, fiveup},   {75, prevpage},
    {77, nextpage}, {79, lastrow},  {80, stepdown}, {81, fivedown},
};

// Runs the first entry whose code matches. N is deduced from the array, so a table can grow
// without a count to keep in step.
template <std::size_t N>
int lookup(const Command (&table)[N]) {
    // The command loop stores the key through a signed char; the cast makes codes from 128 up
    // positive again, so that -56 is compared as 200.
    int code = static_cast<unsigned char>(key);
    for (const Command& command : table) {
        if (command.code == code) return command.run();
    }
    // A key without an entry changes nothing and does not end the pass.
    return kInPlace;
}

}  // namespace

// The two tables must stay separate because their codes overlap: 75 is the letter K here but the
// Left key in the extended table.
int plaincommand() {
    return lookup(kKeys);
}

int extendedcommand() {
    return lookup(kExtendedKeys);
}

}  // namespace zoetix
