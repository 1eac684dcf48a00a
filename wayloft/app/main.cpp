/*
 * Hands the arguments to RunSuiteProgram with TFormMain as the form and "Wayloft" as the name.
 */
#include "ProgramMain.h"
#include "UnitMain.h"

int main(int argc, char *argv[])
{
    return RunSuiteProgram<TFormMain>(argc, argv, QStringLiteral("Wayloft"));
}
