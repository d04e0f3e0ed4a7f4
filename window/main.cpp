// The program tessalin: the search window.
#include "window/program.h"

int main(int, char** argv) { return tessalin::window::run_program(argv[0]); }
