#pragma once
// The program itself, as it runs on the current machine.

namespace zoetix {

// The program's entry: start values, the directory argument, then the browser, which never
// returns. The program ends by dos::exit (dos::ProgramExit).
int main(int argc, char* argv[]);

}  // namespace zoetix
