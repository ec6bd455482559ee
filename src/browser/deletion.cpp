#include "browser/deletion.h"

#include <cerrno>
#include <cstring>

#include "browser/change_dir.h"
#include "browser/commands.h"
#include "browser/frame.h"
#include "browser/page.h"
#include "browser/scan.h"
#include "platform/dos/dos.h"
#include "state/state.h"

namespace zoetix {

namespace {

char killyn;  // the answer to the prompt

// One whole key: an extended key's second code is read with its leading 0, so that it never
// reaches the command loop as a letter of its own.
int wholekey(int first) {
    if (first == 0) dos::getch();
    return first;
}

void blankprompt() {
    dos::gotoxy(1, 23);
    dos::cprintf("                             ");
    dos::gotoxy(1, 24);
    dos::_setcursortype(0);
    dos::cprintf("                    ");
}

// The file stays, on disk and in the list, until a key clears the message.
void cannotdelete(const char* name) {
    blankprompt();
    dos::gotoxy(1, 23);
    dos::textcolor(14);
    dos::highvideo();
    dos::cprintf("Cannot delete %s", name);
    dos::sound(50);
    dos::delay(150);
    dos::nosound();
    wholekey(dos::getch());
    blankprompt();
}

// Names and tags after slot s move up one slot; the last listed slot becomes empty.
void closegap(int s) {
    for (int i = s; i < count2 - 1; ++i) {
        std::strcpy(flilist[i], flilist[i + 1]);
        flitag[i] = flitag[i + 1];
    }
    std::memset(flilist[count2 - 1], 0, kNameSize);
    flitag[count2 - 1] = 0;
    count2 = count2 - 1;
}

int emptydirectory() {
    dos::clrscr();
    noflis();
    return changedir();
}

}  // namespace

int killit() {
    int s = yy + add;
    dos::gotoxy(1, 23);
    dos::textcolor(14);
    dos::highvideo();
    dos::cprintf("DELETE --- %s ", flilist[s]);
    dos::gotoxy(1, 24);
    dos::textcolor(143);
    dos::cprintf("Are you sure?  ");
    dos::_setcursortype(2);
    // One code, as getche gives it: an extended key answers with its 0, and its scan code is
    // the main screen's next key, as the key table's codes that clash with letters are there.
    killyn = static_cast<char>(dos::getche());
    if (killyn != 'y' && killyn != 'Y') {
        blankprompt();
        return kInPlace;
    }

    dos::_setcursortype(0);
    // A file already gone has left the directory as a deletion would; only a file still
    // there stays listed.
    if (dos::unlink(flilist[s]) != 0 && errno != ENOENT) {
        cannotdelete(flilist[s]);
        return kInPlace;
    }
    droptag(s);
    closegap(s);

    int lp = (count2 - 1) - kPageRows * (pages - 1);
    if (pagenum == pages && yy > lp) yy = lp;
    if (yy == 0) {
        // The only name of the last page has gone.
        pagenum = pagenum - 1;
        cl();
        if (pagenum == 0) return emptydirectory();
        gopage(pagenum);
        return kInPlace;
    }
    return kNoScan;
}

}  // namespace zoetix
