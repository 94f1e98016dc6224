// Every command of the command line on small hostile data files: values one ulp apart
// near 1e17, values of 1e160 and 1e300 (and 1.7e308) of both signs, counts of 2e16, a
// constant column, one case, every cell missing. Each run goes in a child process with a
// 10 s limit; a run that does not return, dies, is a usage fault of the table, or prints
// INF or NAN fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "cli/cli_run.h"
#include "shell/analysis_registry.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

// One hostile data set. Name is used for the file written to disk and for the name of the test
// instance. Text is written as it stands: a header row, then tab-separated rows.
struct THostileFile {
  const char* Name;
  const char* Text;  // columns X, Y measures; G group codes; N sample sizes; C counts
};

// clang-format off
const THostileFile FileTable[] = {
    {"ulp",
     "X\tY\tG\tN\tC\n"
     "100000000000000000\t100000000000000016\t1\t20\t3\n"
     "100000000000001024\t100000000000000032\t1\t20\t4\n"
     "100000000000000016\t100000000000000000\t2\t20\t5\n"
     "100000000000000032\t100000000000001024\t2\t20\t6\n"},
    {"e160",
     "X\tY\tG\tN\tC\n"
     "1e160\t-1e160\t1\t10\t3\n2e160\t-2e160\t1\t10\t4\n-3e160\t3e160\t1\t10\t5\n"
     "4e160\t-4e160\t2\t10\t6\n5e160\t5e160\t2\t10\t7\n-6e160\t6e160\t2\t10\t2\n"},
    {"e300",
     "X\tY\tG\tN\tC\n"
     "1e300\t-1e300\t1\t10\t3\n1.7e308\t-1e308\t1\t10\t4\n-1.7e308\t1.7e308\t1\t10\t5\n"
     "1e308\t-1.7e308\t2\t10\t6\n-1e300\t1e300\t2\t10\t7\n1.5e308\t1e308\t2\t10\t2\n"},
    {"counts",
     "X\tY\tG\tN\tC\n"
     "2e16\t2e16\t1\t4e16\t2e16\n2e16\t2.1e16\t1\t4e16\t2.1e16\n"
     "2.1e16\t2e16\t2\t4e16\t1.9e16\n1.9e16\t2e16\t2\t4e16\t2e16\n"},
    {"constant",
     "X\tY\tG\tN\tC\n5\t5\t1\t10\t3\n5\t5\t1\t10\t3\n5\t5\t2\t10\t3\n5\t5\t2\t10\t3\n5\t5\t2\t10\t3\n"},
    {"one", "X\tY\tG\tN\tC\n5\t6\t1\t10\t3\n"},
    {"missing", "X\tY\tG\tN\tC\n\t\t\t\t\n\t\t\t\t\n"},
};

// The runs of every command that reads a data file, the file after the command.
const std::vector<std::vector<std::string>> FileRuns = {
    {"distribution-calculations", "--measures", "X,Y", "--want", "proportion-above", "--value", "0"},
    {"distribution-calculations", "--measures", "X", "--distribution", "weibull-2-param", "--want",
     "value-given-upper-proportion", "--value", "1"},
    {"distribution-calculations", "--measures", "Y", "--distribution", "johnson", "--want",
     "value-given-lower-proportion", "--value", "1350", "--display", "ppm"},
    {"distribution-calculations", "--measures", "X", "--distribution", "gamma-low", "--value",
     "1e300", "--display", "ppb", "--decimals", "9"},
    {"descriptive-statistics", "--columns", "X,Y"},
    {"explore", "--analysis-variables", "X,Y", "--tables",
     "descriptives,quartiles,normality-tests,confidence-intervals,natural-tolerance,custom",
     "--custom", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,"
                 "30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,"
                 "57,58,59,60,61,62,63,64,65,66,67,68,69,70,71,72,73,74,75,76,77,78,79,80,81"},
    {"explore", "--dependent-variable", "X", "--independent-variables", "G", "--tables",
     "descriptives,confidence-intervals,natural-tolerance", "--use-pooled-variance",
     "--use-pooled-variance-nt"},
    {"histogram", "--analysis-variables", "X", "--normal-curve", "--display-process-limits"},
    {"histogram", "--analysis-variables", "X", "--interval-size", "1"},
    {"histogram", "--analysis-variables", "X,Y", "--interval-size", "1", "--first-midpoint", "0",
     "--type", "frequency-polygons", "--constant-x-axis"},
    {"plots", "--analysis-variables", "X,Y", "--plot", "b-w-outliers"},
    {"plots", "--analysis-variables", "X,Y", "--plot", "mean-ci"},
    {"plots", "--analysis-variables", "X,Y", "--plot", "std-dev-plot"},
    {"plots", "--analysis-variables", "X,Y", "--plot", "natural-tol"},
    {"plots", "--dependent-variable", "X", "--independent-variables", "G", "--plot", "tukey-cmd"},
    {"plots", "--dependent-variable", "X", "--independent-variables", "G", "--plot", "t-cmd-lsd"},
    {"frequency-plots", "--analysis-variables", "X,Y"},
    {"frequency-plots", "--analysis-variables", "X,Y", "--interval-size", "1"},
    {"mean-dispersion-tests", "--test", "one-sample-mean-test", "--group1", "X", "--x2", "0"},
    {"mean-dispersion-tests", "--test", "one-sample-variance-test", "--group1", "X", "--s2", "1"},
    {"mean-dispersion-tests", "--test", "two-sample-independent-tests", "--group1", "X", "--group2",
     "Y"},
    {"mean-dispersion-tests", "--test", "two-sample-dependent-tests", "--group1", "X", "--group2",
     "Y"},
    {"nonparametric-tests", "--test", "sign-test-for-location", "--group1", "X"},
    {"nonparametric-tests", "--test", "wilcoxon-test-for-location", "--group1", "X"},
    {"nonparametric-tests", "--test", "wilcoxon-mann-whitney", "--group1", "X", "--group2", "Y"},
    {"nonparametric-tests", "--test", "two-sample-median", "--group1", "X", "--group2", "Y"},
    {"nonparametric-tests", "--test", "sign-test", "--group1", "X", "--group2", "Y"},
    {"nonparametric-tests", "--test", "wilcoxon-signed-ranks", "--group1", "X", "--group2", "Y"},
    {"nonparametric-tests", "--test", "spearman-rank-correlation", "--group1", "X", "--group2", "Y"},
    {"correlation-tests", "--variable1", "X", "--variable2", "Y"},
    {"correlation-tests", "--test", "two-dep", "--variable1", "X", "--variable2", "Y", "--variable3",
     "X"},
    {"correlation-tests", "--test", "two-ind", "--reference", "G", "--variable1", "X", "--variable2",
     "Y"},
    {"crosstabs", "--rows", "G", "--cols", "X", "--stats", "chi-square,phi-cramers-v"},
    {"correlation-matrix", "--rows", "X,Y,G", "--cols", "X,Y,N,C", "--selection", "p-value"},
    {"correlation-matrix", "--rows", "X,Y", "--cols", "G,C", "--correlation", "spearman-r-s"},
    {"correlation-matrix", "--rows", "X,G", "--cols", "Y,C", "--correlation", "phi-cramers-v"},
    {"correlation-matrix", "--rows", "X,G", "--cols", "Y,C", "--correlation",
     "lambda-column-dependent"},
    {"oneway-anova", "--measure", "X", "--groups", "G", "--dispersion-tests",
     "--pairwise-comparisons"},
    {"oneway-anova", "--measure", "X", "--groups", "G", "--type", "random"},
    {"oneway-anova", "--measure", "X", "--groups", "G", "--type", "kruskal-wallis"},
    {"scatter-plot", "--x", "X", "--y", "Y", "--curve-fit", "linear", "--y-x-line"},
    {"scatter-plot", "--x", "X", "--y", "Y", "--curve-fit", "5th-order", "--eqn-dec", "float"},
    {"scatter-plot", "--x", "C", "--y", "N", "--curve-fit", "power"},
    {"scatter-plot", "--x", "N", "--y", "C", "--curve-fit", "proportional"},
    {"variables-control-charts", "--chart-variables", "X", "--location-chart-type", "x"},
    {"variables-control-charts", "--chart-variables", "X,Y", "--location-chart-type", "mean",
     "--dispersion-chart-type", "range"},
    {"variables-control-charts", "--chart-variables", "X,Y", "--location-chart-type", "mean",
     "--dispersion-chart-type", "std-dev-s"},
    {"variables-control-charts", "--chart-variables", "X,Y", "--location-chart-type", "mean",
     "--dispersion-chart-type", "variance-s2"},
    {"variables-control-charts", "--chart-variables", "X", "--sample-size", "2",
     "--location-chart-type", "median", "--dispersion-chart-type", "range"},
    {"ewma-cusum-charts", "--chart-variables", "X"},
    {"ewma-cusum-charts", "--chart-variables", "X", "--chart-type", "cusum", "--sets", "G", "--per-set",
     "--fast-initial-response"},
    {"ewma-cusum-charts", "--chart-variables", "X,Y", "--layout", "subgroups-in-rows",
     "--sigma-method", "pooled-s", "--design-arl0", "500"},
    {"variables-control-chart-analysis", "--chart-variables", "X,Y", "--sets", "G"},
    {"variables-control-chart-analysis", "--chart-variables", "X", "--sets", "G",
     "--page", "point-information"},
    {"attributes-control-charts", "--analysis-variables", "C", "--type", "c"},
    {"attributes-control-charts", "--analysis-variables", "X", "--type", "c"},
    {"attributes-control-charts", "--analysis-variables", "C", "--type", "u",
     "--sample-size-column", "N"},
    {"attributes-control-charts", "--analysis-variables", "C", "--type", "p",
     "--sample-size-column", "N"},
    {"attributes-control-charts", "--analysis-variables", "C", "--type", "np",
     "--sample-size-column", "N"},
    {"attributes-control-charts", "--analysis-variables", "C", "--type", "c",
     "--control-limit-calculation", "normal-approximation"},
    {"capability-performance-distribution-analysis", "--measures", "X", "--groups-streams", "G",
     "--confidence-intervals", "--display-process-limits"},
    {"capability-performance-distribution-analysis", "--measures", "X,Y",
     "--multiple-measures-represent", "process-streams", "--mode", "performance", "--select",
     "all"},
    {"capability-performance-distribution-analysis", "--measures", "X,Y",
     "--multiple-measures-represent", "subgroups-in-rows", "--distribution", "johnson", "--page",
     "probability-plot", "--linear-plot"},
    {"capability-performance-distribution-analysis", "--measures", "X", "--distribution",
     "gamma-low", "--select", "all"},
    {"capability-performance-distribution-analysis", "--measures", "X", "--distribution", "beta",
     "--sample-variable", "G"},
    {"capability-performance-distribution-analysis", "--measures", "X", "--distribution",
     "weibull-2-param"},
    {"measurement-systems-analysis", "--appraisers", "X;Y"},
    {"measurement-systems-analysis", "--appraisers", "X,Y", "--calculation", "s", "--page",
     "item-analysis"},
    {"measurement-systems-analysis", "--appraisers", "X,Y;G", "--standard", "C", "--data-level",
     "nominal", "--ok", "1"},
    {"measurement-systems-analysis", "--appraisers", "X,Y;G,C", "--method", "anova"},
    {"measurement-systems-analysis", "--appraisers", "X,Y;G,C", "--method", "nested-anova"},
    {"measurement-systems-analysis", "--appraisers", "X,Y;G,C", "--data-level", "nominal",
     "--agreement", "all-trials", "--ordinal"},
    {"type-1-gauge-study", "--readings", "X", "--reference", "0", "--tolerance", "1"},
    {"gauge-linearity-bias", "--reference", "G", "--readings", "X", "--process-variation", "1"},
    {"run-chart", "--values", "X"},
    {"run-chart", "--values", "X", "--subgroup-size", "2", "--plot", "medians", "--labels", "G"},
    {"pareto-chart", "--categories", "G", "--counts", "N"},
    {"pareto-chart", "--categories", "C", "--by", "G", "--other-percent", "10"},
    {"rare-event-charts", "--values", "N"},
    {"rare-event-charts", "--values", "X", "--chart-type", "t", "--t-transform", "weibull"},
    {"rare-event-charts", "--dates", "G", "--chart-type", "t"},
    {"hotelling-t-squared-chart", "--variables", "X,Y"},
    {"hotelling-t-squared-chart", "--variables", "X,Y,N", "--subgroup-size", "2"},
    {"autocorrelation", "--measure", "X"},
    {"autocorrelation", "--measure", "Y", "--lag-low", "1", "--lag-high", "1"},
    {"autocorrelation", "--measure", "X", "--decimals", "9"},
    {"data-info"},
    {"describe", "--selected-variables", "X,Y", "--code", "T"},
    {"describe", "--selected-variables", "X,Y", "--code", "I"},
    {"compute-variables-from-sample-data", "--dependent-variable", "X", "--independent-variables",
     "G", "--statistic", "mean"},
    {"compute-variables-from-sample-data", "--dependent-variable", "X", "--statistic", "variance"},
    {"compute-variables-from-sample-data", "--across-rows", "--selected-variables", "X,Y",
     "--statistics", "mean"},
    {"compute-variables-from-sample-data", "--across-rows", "--selected-variables", "X,Y",
     "--statistics", "standard-deviation"},
    {"transform", "--select-variables-to-transform", "X", "--transform", "power1",
     "--transform-c", "2"},
    {"generate-run-numbers", "--selected-variables", "X,G"},
    {"auto-recode-variables", "--recoded-variables", "X"},
    {"weight-cases", "--weight-cases-by", "N"},
};

// Damaged edit scripts for data-replay, each replayed on every hostile file: a run ends with
// the data set written or a line named, never a hang.
struct TDamagedEdits {
  // Name is the stem of the script file, written as Name.edits next to the data file. It also
  // labels a failure.
  const char* Name;
  // A string_view built with the sv literal keeps the full length of a script that holds a zero
  // byte. A plain const char* would end the text at that byte.
  std::string_view Text;
};
using namespace std::string_view_literals;
// Each script is written in binary mode beside every hostile file and replayed by data-replay. A
// run may write the data set or name the bad line. A pasted device or folder may end as a file not
// read.
const TDamagedEdits DamagedEdits[] = {
    {"binary", "\xff\xfe\x00\x01set 1 1 x\n\x7f\x80"sv},
    {"huge-numbers",
     "set 99999999999999999999 1 x\ninsert-rows 1 2147483647\n"},
    {"past-the-data", "delete-rows 1 2147483647\n"},
    {"block-past-the-data", "clear 2147483647 2147483647 2147483647 2147483647\n"},
    {"too-many-columns", "insert-columns 1 2147483647\n"},
    {"a-device", "paste 1 1 /dev/zero\n"},
    {"a-folder", "paste 1 1 /\n"},
    {"quotes", "set 1 1 \"\"\"\"\"\"\"\nname 1 \"\"\"\"\nset 1 1 \"\"\"\n"},
    {"undo-past-the-start", "set 1 X 1e308\nundo\nredo\nundo\nundo\n"},
    {"hostile-numbers",
     "set 1 X -1.7e308\nreplace 1e300 1e-320 --all --relation >\ntranspose\ncase-numbers\n"
     "transpose\nreplace \"\" x --all --or < -1e308\n"},
    {"every-column", "delete-columns 1 5\nset 1 1 x\nundo\nundo\n"},
    {"data-menu",
     "auto-recode all\nrun-numbers X,G\ntransform all exp\ntransform X log --modify\n"
     "weight-cases N\nnew\nundo\nundo\nredo\n"},
};

// Commands that read no data file, with hostile typed values; data-copy takes two files.
const std::vector<std::vector<std::string>> TypedRuns = {
    {"test-statistics", "--distribution", "t", "--value", "1e308", "--df", "1e300"},
    {"sample-size", "--delta", "1e-300", "--sigma", "1e300"},
    {"sample-size", "--sample", "two-sample", "--delta", "1e300", "--sigma", "1e-300"},
    {"sample-size", "--page", "variances", "--sample", "two-sample", "--ratio", "1.0000000001"},
    {"sample-size", "--page", "variances", "--power", "--n", "1e300", "--ratio", "1e-300"},
    {"sample-size", "--page", "anova", "--power", "--n", "1e300", "--delta", "1e-6"},
    {"sample-size", "--page", "anova", "--delta", "1e-300", "--sigma", "1e300"},
    {"sample-size", "--page", "proportions", "--pi0", "1e-300", "--pi1", "0.999999999999"},
    {"sample-size", "--page", "proportions", "--power", "--n", "1e12", "--pi1", "0.6"},
    {"sample-size", "--page", "rates", "--lambda0", "1e300", "--lambda1", "1e-300"},
    {"sample-size", "--page", "rates", "--sample", "estimation", "--lambda0", "1e300", "--lambda1",
     "1e-300"},
    {"sample-size", "--page", "rates", "--sample", "two-sample", "--power", "--n", "1e300"},
    {"sample-size", "--page", "correlations", "--rho0", "0.9999999999999999", "--rho1", "-1e-300"},
    // Close proportions: a normal n of 2.6e18, past the whole numbers a walk can step.
    {"sample-size", "--page", "proportions", "--pi0", "0.5", "--pi1", "0.500000001"},
    {"sample-size", "--page", "proportions", "--sample", "estimation", "--pi0", "0.5", "--pi1",
     "0.500000001"},
    {"sample-size", "--page", "proportions", "--pi0", "0.5", "--pi1", "0.5000000000000001"},
    // Error df far past what the F routines hold.
    {"sample-size", "--page", "anova", "--levels", "1000000", "--delta", "0.001"},
    {"sample-size", "--page", "anova", "--levels", "2147483647", "--delta", "1e-3", "--power",
     "--n", "1e12"},
    {"sample-size", "--page", "rates", "--lambda0", "1000000", "--lambda1", "2000000"},
    {"sample-size", "--page", "rates", "--lambda0", "1e300", "--lambda1", "1.0000000001e300"},
    {"sample-size", "--delta", "0.05", "--beta", "0.2"},
    {"binomial", "--pi", "1e-300", "--n", "10"},
    {"poisson", "--lambda", "1e-11"},
    {"test-statistics", "--distribution", "f", "--want", "value", "--value", "1e-300", "--df1",
     "2e16", "--df2", "1"},
    {"control-limit-calculations", "--chart-type", "c", "--method", "exact-poisson", "--statistic",
     "2e16", "--n", "1"},
    {"control-limit-calculations", "--chart-type", "u", "--method", "exact-poisson", "--statistic",
     "2e16", "--n", "3", "--std-err", "20"},
    {"control-limit-calculations", "--chart-type", "p", "--method", "exact-binomial", "--statistic",
     "0.5", "--n", "1e9"},
    {"control-limit-calculations", "--chart-type", "np", "--method", "exact-binomial",
     "--statistic", "50", "--n", "100", "--std-err", "40"},
    {"control-limit-calculations", "--chart-type", "s2", "--statistic-used", "known-std-dev",
     "--statistic", "1e300", "--n", "5", "--std-err", "9"},
    {"control-limit-calculations", "--chart-type", "r", "--statistic-used", "known-std-dev",
     "--statistic", "1", "--n", "2000000000"},
    {"control-test-selection"},
    {"capability", "--mean", "1e308", "--std-dev", "1e-320", "--usl", "1.7e308", "--target", "1e308",
     "--lsl", "-1.7e308", "--study", "short-term"},
    {"capability", "--mean", "-1e308", "--std-dev", "1e308", "--usl", "1.7e308", "--target", "0",
     "--lsl", "-1.7e308"},
    {"capability", "--mean", "0", "--std-dev", "1e-300", "--usl", "1e300", "--lsl", "-1e300",
     "--target", "0", "--distribution", "nonnormal", "--upl", "1.7e308", "--lpl", "-1.7e308",
     "--est-out-usl", "1e-320", "--est-out-lsl", "99.9999999"},
    {"data-copy", "@FILE@", "@OUT@"},
    {"z-score-normal", "--mean", "-1e308", "--std-dev", "1e-300", "--x-value", "1e308"},
    {"z-score-normal", "--want", "value-given-upper-tail-area", "--display", "ppb", "--x-value",
     "1e-300", "--std-dev", "1e308", "--mean", "1e308"},
    {"poisson-rate-tests", "--c1", "2147483647", "--n1", "1e-300", "--c2", "1e308", "--n2", "1e300"},
    {"poisson-rate-tests", "--n1", "1e-300", "--n2", "1e300"},
    {"proportion-tests", "--enter-count", "--p1", "0", "--n1", "5", "--p2", "10", "--n2", "100000",
     "--no-exact-test"},
    {"proportion-tests", "--sample", "one-sample", "--p1", "0", "--n1", "2", "--p2", "0.0001"},
    {"critical-mean-difference", "--mse", "1e308"},
    {"poisson-rate-tests", "--sample", "one-sample", "--c1", "2147483647", "--n1", "1e300", "--c2",
     "1e-300", "--conf", "1e-300"},
    {"proportion-tests", "--p1", "2147483647", "--p2", "1", "--n1", "2147483647", "--n2",
     "2147483647", "--enter-count"},
    {"proportion-tests", "--sample", "one-sample", "--p1", "1e-300", "--p2", "1", "--n1",
     "2147483647", "--no-exact-test"},
    {"critical-mean-difference", "--alpha", "1e-300", "--groups", "2147483647", "--mse",
     "1e308", "--df-mse", "2147483647", "--n1", "1", "--n2", "1"},
    {"critical-mean-difference", "--method", "bonferroni", "--alpha", "0.999999", "--groups",
     "2147483647", "--mse", "1e-300", "--df-mse", "1", "--n1", "2147483647", "--n2",
     "2147483647"},
    {"critical-mean-difference", "--method", "scheffe", "--alpha", "1e-300", "--groups",
     "2147483647", "--mse", "1e308", "--df-mse", "1", "--n1", "1", "--n2", "1"},
    {"expected-mean-squares", "--number-of-factors", "9", "--a", "R 99", "--b", "R 99", "--c",
     "R 99", "--d", "R 99", "--e", "R 99", "--f", "R 99", "--g", "R 99", "--h", "R 99", "--i",
     "R 99", "--n", "99999"},
    {"expected-mean-squares", "--number-of-factors", "9", "--a", "F 99 in I", "--b", "R 99 in A",
     "--c", "F 99 in B", "--d", "R 99 in C", "--e", "F 99 in D", "--f", "R 99 in E", "--g",
     "F 99 in F", "--h", "R 99 in G", "--i", "F 99 in H", "--n", "99999"},
    {"expected-mean-squares", "--number-of-factors", "9", "--b", "F 99 in A", "--c", "F 99 in AB",
     "--d", "R 99 in ABC", "--e", "F 99 in ABCD", "--f", "R 99 in ABCDE", "--g",
     "F 99 in ABCDEF", "--h", "R 99 in ABCDEFG", "--i", "R 99 in ABCDEFGH", "--n", "99999"},
    {"power-curves", "--mean", "-1.7e308", "--std-err", "1e-300", "--critical-value", "1.7e308"},
    {"power-curves", "--mean", "1.7e308", "--std-err", "1e308", "--critical-value", "-1.7e308",
     "--interval", "1e-300", "--decimals", "9"},
    {"power-curves", "--mean", "-1.7e308", "--std-err", "1e308", "--critical-value", "-1.79e308",
     "--interval", "1e305"},
    {"omega-squared", "--ss-effect", "1e308", "--df-effect", "1.7e308", "--ss-total", "1.7e308",
     "--mse", "1.7e308"},
    {"omega-squared", "--ss-effect", "1e-320", "--df-effect", "0", "--ss-total", "1e-320",
     "--mse", "1e-320"},
    {"mcnemars-test", "--a", "2147483647", "--b", "2147483647", "--c", "2147483647", "--d",
     "2147483647", "--kappa"},
    {"mcnemars-test", "--b", "2147483647", "--c", "0", "--no-exact-test", "--kappa", "--conf",
     "99.9999999"},
    {"exponential", "--minimum", "-1e308", "--mean", "1.7e308", "--x-value", "1e308"},
    {"exponential", "--want", "value", "--no-use-percent", "--minimum", "-1.7e308", "--mean",
     "1.7e308", "--x-value", "1e-300"},
    {"exponential", "--minimum", "1e300", "--mean", "1.0000000000000002e300", "--x-value", "1e-320"},
    {"random-sequences", "--to", "999", "--times", "999", "--sequence-display", "vertical-columns",
     "--seed", "18446744073709551615"},
    {"binomial", "--pi", "1e-300", "--n", "1e300"},
    {"binomial", "--pi", "0.999999999", "--n", "2e15", "--row-label", "proportion"},
    {"poisson", "--lambda", "1e300"},
    {"poisson", "--lambda", "1e-300"},
    {"hypergeometric", "--pi", "0.5", "--n", "2147483647", "--lot-n", "2147483647"},
    {"hypergeometric", "--pi", "0.5", "--n", "1000000000", "--lot-n", "2000000000"},
    {"hypergeometric", "--enter-count", "--pi", "2147483646", "--n", "2147483646", "--lot-n",
     "2147483647"},
    {"geometric", "--pi", "1e-300", "--start", "2147483647"},
    {"geometric", "--pi", "0.999999999999"},
};
// clang-format on

constexpr int TimeLimitSeconds = 10;

// The result of one child run as the parent saw it. When TimedOut is set the other fields stay at
// their defaults, because the parent returns as soon as it has reaped the killed child.
struct TChildRun {
  bool TimedOut = false;
  bool Died = false;  // ended by a signal
  // The exit code for a normal exit, and -1 when the child did not exit normally.
  int Status = 0;
  // Everything on standard output followed by everything on standard error, not interleaved,
  // because the child writes the two buffers one after the other.
  std::string Output;  // standard output and error
};

// Runs the command line in a forked child that writes what it printed to `log`; the
// parent kills it past the time limit.
TChildRun RunInChild(const std::vector<std::string>& args, const fs::path& log) {
  TChildRun run;
  // The child is a copy of this process, so a crash or hang in the command line cannot take the
  // test binary down. The parent keeps control of the time limit.
  const pid_t pid = fork();
  // The child runs the command line in-process with string streams. It then writes both streams to
  // the log and leaves through _exit, so no static destructors or atexit handlers of the test
  // binary run in the child. Buffered output that the child inherited from the parent is not
  // flushed a second time.
  if (pid == 0) {
    std::ostringstream out, err;
    const int status = RunCli(args, out, err);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // log before _exit runs.
    std::ofstream(log) << out.str() << err.str();
    _exit(status);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TimeLimitSeconds);
  int wstatus = 0;
  // With WNOHANG, waitpid returns 0 while the child is still running. The parent polls every 5 ms
  // until the child ends or the deadline passes, so a quick run costs at most about 5 ms of
  // waiting.
  while (waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // SIGKILL cannot be caught or ignored, so even a child stuck in a tight loop stops. The
      // blocking waitpid then reaps it so no zombie is left behind.
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      run.TimedOut = true;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal counts as died, and its status is -1. A normal exit keeps its exit
  // code for the check of 0 or 1 that follows.
  run.Died = WIFSIGNALED(wstatus);
  run.Status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  // The log is read only after the child has ended, so the file is complete.
  std::ifstream in(log);
  run.Output.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

// Parameterised by one hostile file. Each test gets a fresh temporary directory for the data file,
// the scripts, the log and the settings file, and TearDown removes it.
class HostileFiles : public ::testing::TestWithParam<THostileFile> {
 protected:
  void SetUp() override {
    // The process id in the directory name keeps test binaries that run at the same time apart.
    // The settings file set just below lives in this directory too, so it goes away with it.
    dir_ = fs::temp_directory_path() / ("sorvel-hostile-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // Every child starts from empty settings of its own.
    setenv("SORVEL_SETTINGS", (dir_ / "settings.ini").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Joins the arguments with single spaces for failure messages. For example, {"run-chart", "f.dat"}
// gives "run-chart f.dat". No space comes before the first argument, because s is still empty
// then.
std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

// A run's faults: "" when it returned in time with a report or a refusal and no INF/NAN.
std::string Faults(const std::vector<std::string>& args, const fs::path& log,
                   bool fileFaultExpected = false) {
  // Matches INF or NAN in the listed spellings, with an optional minus, only when no letter is
  // directly before or after it. For example, "-inf" and "NaN" match, while "Info" and "nano" do
  // not. It is static so it is compiled once for every run.
  static const std::regex nonFinite(R"((^|[^A-Za-z])-?(INF|NAN|inf|nan|Inf|NaN)($|[^A-Za-z]))");
  // The child's state is checked in order of severity: a hang first, then death by a signal, then
  // the exit code, and only then the text.
  const TChildRun run = RunInChild(args, log);
  if (run.TimedOut) return "did not return in 10 s";
  if (run.Died) return "died";
  // 0: a report; 1: the input refused with the window's message. 2 would be a fault of
  // this table (an option the command does not take), 3 a file not read.
  if (run.Status != 0 && run.Status != 1 && !(fileFaultExpected && run.Status == 3))
    return "exit " + std::to_string(run.Status) + ": " + run.Output.substr(0, 200);
  std::smatch m;
  // The match includes the neighbouring non-letter characters. For example, " -inf\n" is reported
  // with its space and newline, which shows where the word stood.
  if (std::regex_search(run.Output, m, nonFinite)) return "printed '" + m.str() + "'";
  return "";
}

// Writes the hostile file, then runs every FileRuns entry on it in its own child. Each entry omits
// the file, so the path is put right after the command name. All runs share one log path, and each
// child overwrites it.
TEST_P(HostileFiles, EveryCommandReturnsWithoutInfinitiesOrNaN) {
  const THostileFile& file = GetParam();
  const fs::path data = dir_ / (std::string(file.Name) + ".dat");
  std::ofstream(data) << file.Text;
  // The entry is taken by value, so inserting the path does not change the shared table for the
  // next hostile file.
  for (std::vector<std::string> args : FileRuns) {
    args.insert(args.begin() + 1, data.string());
    const std::string fault = Faults(args, dir_ / "log.txt");
    EXPECT_EQ(fault, "") << Joined(args);
  }
}

TEST_P(HostileFiles, DamagedEditScriptsAreDoneOrNamed) {
  const THostileFile& file = GetParam();
  const fs::path data = dir_ / (std::string(file.Name) + ".dat");
  std::ofstream(data) << file.Text;
  for (const TDamagedEdits& edits : DamagedEdits) {
    const fs::path script = dir_ / (std::string(edits.Name) + ".edits");
    // Binary mode writes the script's bytes exactly as given, with no newline translation.
    std::ofstream(script, std::ios::binary) << edits.Text;
    // The file is replayed with the script named by --edits, and the data file comes first, as for
    // the other data commands.
    const std::vector<std::string> args{"data-replay", data.string(), "--edits", script.string()};
    // A script that pastes a device or a folder ends as a file not read (exit 3).
    EXPECT_EQ(Faults(args, dir_ / "log.txt", true), "") << edits.Name << ": " << Joined(args);
  }
}

// One instance per FileTable entry, named by its Name. The names hold only letters and digits, so
// they form valid test names such as
// Files/HostileFiles.EveryCommandReturnsWithoutInfinitiesOrNaN/ulp.
INSTANTIATE_TEST_SUITE_P(Files, HostileFiles, ::testing::ValuesIn(FileTable),
                         [](const ::testing::TestParamInfo<THostileFile>& p) {
                           return std::string(p.param.Name);
                         });

// The typed commands read no data file, but data-copy needs a real one. The third hostile file is
// written as in.dat, and the placeholders are replaced per run. The settings file goes into this
// run's own directory, so the children start from empty settings.
TEST(HostileValues, TypedCommandsReturnWithoutInfinitiesOrNaN) {
  const fs::path dir = fs::temp_directory_path() / ("sorvel-typed-" + std::to_string(getpid()));
  fs::create_directories(dir);
  setenv("SORVEL_SETTINGS", (dir / "settings.ini").c_str(), 1);
  std::ofstream(dir / "in.dat") << FileTable[2].Text;
  // The entry is copied so the placeholder replacement leaves the shared table as written.
  for (std::vector<std::string> args : TypedRuns) {
    for (std::string& a : args) {
      if (a == "@FILE@") a = (dir / "in.dat").string();
      if (a == "@OUT@") a = (dir / "out.dat").string();
    }
    // No file fault is expected here, so an exit code of 3, like a usage fault, is reported with
    // the start of the output.
    EXPECT_EQ(Faults(args, dir / "log.txt"), "") << Joined(args);
  }
  fs::remove_all(dir);
}

// The tables above cover every command the command line runs: a new command gets a row.
TEST(HostileValues, EveryCommandHasARun) {
  // A command counts as covered once any run in either table starts with its name.
  std::set<std::string> covered;
  for (const auto& runs : {FileRuns, TypedRuns})
    for (const auto& args : runs) covered.insert(args.front());
  // data-replay appears in no table, because its runs are built from DamagedEdits in the
  // parameterised test, so it is added by hand.
  covered.insert("data-replay");  // DamagedEditScriptsAreDoneOrNamed
  // Every analysis and every data command in both registries must be covered. A command added to a
  // registry fails here until it gets a run in one of the tables.
  for (const TAnalysisRegistry* registry :
       std::initializer_list<const TAnalysisRegistry*>{&AnalysisRegistry(), &DataCommands()})
    for (const TAnalysis& a : registry->All()) EXPECT_TRUE(covered.count(a.Name)) << a.Name;
}

}  // namespace
}  // namespace sorvel
