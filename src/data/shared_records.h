// What the loads share with every analysis besides the data set: the analysis array, the
// incomplete-pairs filter and the message sink. Kept apart from data_state.h so that the
// data set's own code needs nothing of the rule commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sorvel {

// The analysis array: elements 1..A_ArrayCount hold the values of the last load
// (element 0 is not used). Shared by every analysis; each load overwrites it.
extern std::vector<double> A_Array;
extern std::int32_t A_ArrayCount;

// Columns of the incomplete-pairs filter; 0 when it is off.
extern std::int32_t PairCol1, PairCol2;

// Messages the data set shows (the transform error): the GUI shows a box, the command
// line writes stderr, tests record them. Returns the previous handler.
using TDataMessageHandler = std::function<void(const std::string& text)>;
TDataMessageHandler SetDataMessageHandler(TDataMessageHandler handler);
void DataMessage(const std::string& text);

}  // namespace sorvel
