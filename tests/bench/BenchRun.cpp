/*
 * Handles the common parts of a benchmark run: its arguments, its environment and its verdict. The
 * constructor must run before Qt reads the arguments and the platform variable. The checks all
 * report through Fail, which counts failures, and Exit turns that count into the process's exit
 * code.
 */
#include "BenchRun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TBenchRun::TBenchRun(int& Argc, char** Argv)
{
    const char* path = Argc > 0 ? Argv[0] : "bench";
    const char* slash = std::strrchr(path, '/');
    FName = slash ? slash + 1 : path;
    int kept = Argc > 0 ? 1 : 0;
    for (int i = kept; i < Argc; ++i) {
        if (std::strcmp(Argv[i], "--quick") == 0)
            FQuick = true;
        else
            Argv[kept++] = Argv[i];
    }
    if (kept < Argc)
        Argv[kept] = nullptr;
    // Argc is the caller's own variable: {bench, --quick, x} becomes {bench, x} with a count of 2.
    Argc = kept;
    // Not overwritten: a run by hand may choose a display or another program folder.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VOCENDO_BIN_DIR", DEFAULT_BIN_DIR, 0);
}

void TBenchRun::Fail(const std::string& Why)
{
    ++FFailures;
    // Figures already printed come out before the error when both streams share a terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: FAILED: %s\n", FName.c_str(), Why.c_str());
}

bool TBenchRun::Expect(bool Ok, const std::string& Why)
{
    if (!Ok)
        Fail(Why);
    return Ok;
}

bool TBenchRun::Positive(double Value, const std::string& What)
{
    if (std::isfinite(Value) && Value > 0)
        return true;
    Fail(What + ": " + std::to_string(Value) + " is no measurement");
    return false;
}

bool TBenchRun::Positive(const std::vector<double>& Values, const std::string& What)
{
    if (Values.empty()) {
        Fail(What + ": nothing measured");
        return false;
    }
    // Stops at the first bad value, so a series adds one failure at most.
    for (double v : Values)
        if (!Positive(v, What))
            return false;
    return true;
}

bool TBenchRun::Finite(double Value, const std::string& What)
{
    return Expect(std::isfinite(Value), What + ": not a number");
}

int TBenchRun::Exit() const
{
    std::fflush(stdout);
    if (FFailures == 0)
        return 0;
    std::fprintf(stderr, "%s: %d failure%s: the figures above do not measure what they name\n", FName.c_str(), FFailures,
                 FFailures == 1 ? "" : "s");
    return 1;
}
