#include <cstring>

#include "app/program.h"
#include "app/start_dir.h"
#include "browser/browser.h"
#include "state/state.h"

namespace zoetix {

int main(int argc, char* argv[]) {
    // A run in the same process as an earlier one must find the state as a fresh load does.
    reset_state();
    yy = 1;
    add = 0;
    pagenum = 1;
    std::strcpy(zoetix, kTitle);
    if (argc > 1) enterdir(argv[1]);
    cleartags();
    start(1);
    return 0;
}

}  // namespace zoetix
