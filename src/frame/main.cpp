// Program entry: the program's body (RunProgram, frame/Program.cpp).
#include "frame/Main.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
