// The tool with its two stages run one after the other on one thread: the reference the
// overlapped export is compared with. Built for the tests only.
#include "app/EntryPoint.h"

int main(int argc, char** argv)
{
    return RunMain(argc, argv, ExportMode::OneStage);
}
