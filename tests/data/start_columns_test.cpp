#include "data/start_columns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_list.h"
#include "data/io/data_file.h"

namespace sorvel {
namespace {

std::unique_ptr<TDataList> Load(const char* text) {
  auto list = std::make_unique<TDataList>();
  const TFileResult r = ReadDataBytes(text, *list);
  EXPECT_TRUE(r.Ok) << r.Error;
  list->UpdateData();
  return list;
}

// The columns a window starts on: measurements (fractions) before counts and case
// numbers, text last; a second measurement other than the first, so that a scatter plot
// does not open on a column against itself.
TEST(StartColumnsTest, MeasurementsFirstAndASecondOne) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<int> order;
    int first, second;
  } cases[] = {
      {"case counter, shift, two measures",
       "Case\tShift\tDiameter\tWidth\r\n1\tA\t9.98\t2.5\r\n2\tB\t10.02\t2.25\r\n",
       {3, 4, 1, 2},
       3,
       4},
      {"one measure and counters",
       "Subgroup\tDiameter\tCount\r\n1\t9.98\t3\r\n2\t10.02\t4\r\n",
       {2, 1, 3},
       2,
       1},
      {"whole numbers only", "A\tB\r\n1\t2\r\n3\t4\r\n", {1, 2}, 1, 2},
      {"one column", "Diameter\r\n9.98\r\n10.02\r\n", {1}, 1, 1},
  };
  for (const auto& c : cases) {
    const auto loaded = Load(c.text);
    const TDataList& d = *loaded;
    EXPECT_EQ(MeasureColumnsFirst(d), c.order) << c.name;
    EXPECT_EQ(MeasureColumnFirst(d), c.first) << c.name;
    EXPECT_EQ(SecondMeasureColumn(d, c.first), c.second) << c.name;
  }
  EXPECT_TRUE(MeasureColumnsFirst(*std::make_unique<TDataList>()).empty());
}

}  // namespace
}  // namespace sorvel
