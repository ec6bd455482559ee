#include "dirchooser/durr.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/machine/keyboard.h"
#include "state/state.h"

namespace zoetix {
namespace dirchooser {
namespace {

constexpr int kMaxNames = 120;  // five columns of 24
constexpr int kRows = 24;       // rows 1..24 hold names; row 25 is the status line
constexpr int kColumnStep = 17;

// The chooser's own state; it carries nothing from one run of durr to the next.
char durrz[kSlots][kNameSize];
int n;        // how many slots of durrz hold a name
int countza;  // animation files in the current directory
int col;      // column index of the cursor, from 1
int yz;       // cursor row, 1..24
int xz;       // screen column of col
int zzz;      // slot under the cursor
int colz;     // columns that hold names
int tdt;      // screen column of the last of them
char keye;
dos::ffblk ffblk;  // the chooser's own search, apart from the browser's

int slot(int column, int row) {
    return (column - 1) * kRows + (row - 1);
}

bool empty(int k) {
    return durrz[k][0] == 0;
}

void collect() {
    n = 0;
    for (int f = dos::findfirst("*.*", &ffblk, 0x10); f == 0 && n < kMaxNames;
         f = dos::findnext(&ffblk)) {
        // Exactly the directory bit: hidden, system, read-only and archived ones stay out.
        if (ffblk.ff_attrib == 0x10) std::strcpy(durrz[n++], ffblk.ff_name);
    }
}

void sort() {
    char tmp[kNameSize];
    int boo;
    do {
        boo = 0;
        for (int g = 0; g < n - 1; ++g) {
            if (std::strcmp(durrz[g], durrz[g + 1]) > 0) {
                std::strcpy(tmp, durrz[g]);
                std::strcpy(durrz[g], durrz[g + 1]);
                std::strcpy(durrz[g + 1], tmp);
                boo = 1;
            }
        }
    } while (boo == 1);
}

void write_name(int column_x, int row, int k) {
    dos::gotoxy(column_x, row);
    dos::cprintf("%s\n\r", durrz[k]);
}

void draw_names() {
    dos::textcolor(15);
    dos::textbackground(0);
    for (int k = 0; k < n; ++k) {
        write_name(kColumnStep * (k / kRows) + 1, k % kRows + 1, k);
    }
}

int count_matches(const char* pattern) {
    int found = 0;
    for (int f = dos::findfirst(pattern, &ffblk, 0); f == 0; f = dos::findnext(&ffblk)) {
        ++found;
    }
    return found;
}

void draw_status() {
    dos::gotoxy(1, 25);
    dos::textcolor(1);
    dos::highvideo();
    dos::cprintf("Use Arrows/Enter To Change Dir/ESC When Done/^Q Quits/");
    if (countza == 0) {
        dos::textcolor(132);
        dos::highvideo();
        dos::cprintf("No FLIs/FLCs Found");
    } else {
        dos::textcolor(14);
        dos::highvideo();
        dos::cprintf("%d FLIs/FLCs Found", countza);
    }
}

void plain_at_cursor() {
    dos::textcolor(15);
    dos::textbackground(0);
    write_name(xz, yz, slot(col, yz));
}

void highlight_at_cursor() {
    dos::textcolor(0);
    dos::textbackground(15);
    write_name(xz, yz, slot(col, yz));
}

// Reads the current directory afresh and draws the chooser with the cursor on the first name.
void start_over() {
    dos::textbackground(0);
    dos::clrscr();
    std::memset(durrz, 0, sizeof durrz);
    collect();
    sort();
    draw_names();
    countza = count_matches("*.FLI") + count_matches("*.FLC");
    draw_status();
    col = 1;
    yz = 1;
    xz = 1;
    highlight_at_cursor();
    colz = (n + kRows - 1) / kRows;
    tdt = kColumnStep * colz - 16;
}

void move_cursor() {
    const int row_was = yz;
    const int col_was = col;
    const int xz_was = xz;
    switch (keye) {
        case 0x48:  // Up
            yz = yz - 1;
            if (yz < 1) yz = 1;
            break;
        case 0x50:  // Down
            yz = yz + 1;
            if (yz > kRows) yz = kRows;
            if (empty(slot(col, yz))) yz = row_was;
            break;
        case 0x49:  // PgUp
            yz = yz - 5;
            if (yz < 1) yz = 1;
            break;
        case 0x51:  // PgDn
            yz = yz + 5;
            if (yz > kRows) yz = kRows;
            // Row 1 is as far as it goes: with nothing listed every slot is empty.
            while (yz > 1 && empty(slot(col, yz))) yz = yz - 1;
            break;
        case 0x4B:  // Left
            col = col - 1;
            xz = xz - kColumnStep;
            if (col < 1) col = 1;
            if (xz < 1) xz = 1;
            break;
        case 0x4D:  // Right
            col = col + 1;
            xz = xz + kColumnStep;
            if (col > colz) col = colz;
            if (xz > tdt) xz = tdt;
            // With nothing listed there is no column at all; the cursor stays in the first.
            if (col < 1) {
                col = 1;
                xz = 1;
            }
            if (empty(slot(col, yz))) {
                col = col_was;
                xz = xz_was;
            }
            break;
    }
}

// Esc in a directory without animation files: the message, the tone, and the chooser drawn
// again from the names it holds.
void refuse_to_leave() {
    dos::cprintf("No .FLIs found in directory!\n\r");
    dos::sound(50);
    dos::delay(350);
    dos::nosound();
    dos::textcolor(15);
    dos::textbackground(0);
    dos::clrscr();
    draw_status();
    draw_names();
    highlight_at_cursor();
    dos::textcolor(15);
    dos::textbackground(0);
}

enum class Next { start_over, leave };

Next key_loop() {
    for (;;) {
        keye = static_cast<char>(dos::getch());
        zzz = slot(col, yz);
        switch (keye) {
            case 0x48:
            case 0x50:
            case 0x49:
            case 0x51:
            case 0x4B:
            case 0x4D:
                plain_at_cursor();
                move_cursor();
                highlight_at_cursor();
                break;
            case platform::ascii::kEnter:
                dos::chdir(durrz[zzz]);
                return Next::start_over;
            case platform::ascii::kEsc:
                dos::textcolor(15);
                dos::textbackground(0);
                dos::clrscr();
                if (countza != 0) {
                    cleartags();
                    return Next::leave;
                }
                refuse_to_leave();
                break;
            case platform::ascii::kCtrlQ:
                dos::textcolor(15);
                dos::textbackground(0);
                dos::clrscr();
                dos::_setcursortype(2);
                dos::exit(1);
        }
    }
}

}  // namespace
}  // namespace dirchooser

void durr() {
    do {
        dirchooser::start_over();
    } while (dirchooser::key_loop() == dirchooser::Next::start_over);
}

}  // namespace zoetix
