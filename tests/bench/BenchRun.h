#pragma once
// What every benchmark shares: its quick run and the checks that make a run fail when
// it measured nothing real.
//
// The quick run ("--quick") takes small inputs and a few seconds; the test suite runs it
// (ctest -L bench) so that a benchmark that no longer measures anything is seen at once.
// A run fails (non-zero exit) on an error, a refused request, a missing input or a
// figure of nothing (none, zero, not a number); never because something was slow: the
// figures are printed for a person to judge against their goals.
//
//   int main(int argc, char** argv)
//   {
//       TBenchRun Bench(argc, argv);  // before QApplication: takes "--quick" out
//       QApplication App(argc, argv);
//       const int Rounds = Bench.Pick(10, 1);
//       ...
//       Bench.Positive(Ms, "300 exams to a timeline");
//       return Bench.Exit();
//   }
//
// Plain C++ (no Qt), so that the scorer's benchmark, built without Qt, uses it too.

#include <string>
#include <vector>

class TBenchRun
{
public:
    // Takes "--quick" out of the arguments (the benchmark's own keep their places) and
    // sets what the tests' environment sets when it is not set: QT_QPA_PLATFORM=offscreen
    // and VOCENDO_BIN_DIR (the build's program folder).
    TBenchRun(int& Argc, char** Argv);

    bool Quick() const { return FQuick; }
    // The full run's value, or the quick run's.
    template <typename T>
    T Pick(T Full, T InQuick) const
    {
        return FQuick ? InQuick : Full;
    }

    // The run failed: Why is printed on standard error at once, the exit code says so.
    void Fail(const std::string& Why);
    // Fail(Why) unless Ok; returns Ok.
    bool Expect(bool Ok, const std::string& Why);
    // A figure that must be a real number above zero: a time, a speed, a count.
    bool Positive(double Value, const std::string& What);
    // A series of them: at least one, each a real number above zero.
    bool Positive(const std::vector<double>& Values, const std::string& What);
    // A figure that may be zero or negative (a difference) but must be a number.
    bool Finite(double Value, const std::string& What);

    bool Failed() const { return FFailures > 0; }
    // 0, or 1 after a last line that counts the failures.
    int Exit() const;

private:
    std::string FName;
    bool FQuick = false;
    int FFailures = 0;
};
