// The one road of an analysis, as a type: the analysis supplies
//   InputsFrom(options[, data[, rules]]) -> TInputs reads every option, decides every refusal
//     (or (options[, data, rules], settings): also reads the program's settings, the
//     snapshot the context carries)
//   Compute(inputs[, progress[, warn]]) -> TResult  numbers only; warn: a warning that
//                                                   does not stop the run
//   Write(inputs, result)                           the report, into the current report
//   Chart(inputs, result[, settings])               optional: a TChart or TPicture (or an
//                                                   optional of one: none drawn)
// and Road(...) makes its Run from them. The glue every Run needs lives here once: the
// report scope, refusals before and after the compute, a stop asked by the progress, the
// load's transformation error and the notes.
//
// The records say how the run went through members the road looks for (each optional):
//   TInputs: Refusal (text: the run stops with it), UsageFault (with Refusal: the command
//            line was misused, exit 2), TransformError.
//   TResult: Error (refused before any report), Stopped (the progress asked to stop),
//            TransformError, Warnings (the report holds them; the command line repeats
//            them), Warning (shown beside the report, the window's box), ReportError (the
//            report stands and says why there is no answer: refused, exit 1),
//            RefusalAfterReport (refused with the window's box; the report written stands
//            for the window, the command line prints the message alone).
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "analysis/analysis.h"
#include "output/report_writer.h"

namespace sorvel {

namespace road {

template <class T>
void TakeTransformError([[maybe_unused]] const T& record, [[maybe_unused]] TOutcome& out) {
  if constexpr (requires { record.TransformError; })
    if (out.TransformError.empty()) out.TransformError = record.TransformError;
}

template <class TInputs>
bool Refused(const TInputs& in, [[maybe_unused]] TOutcome& out) {
  TakeTransformError(in, out);
  if constexpr (requires { in.Refusal; }) {
    if (in.Refusal.empty()) return false;
    out.Status = TOutcome::TStatus::Refused;
    out.Error = in.Refusal;
    if constexpr (requires { in.UsageFault; }) out.UsageFault = in.UsageFault;
    return true;
  }
  return false;
}

// Before the report: a refusal or a stop ends the run with an empty report.
template <class TResult>
bool Ended(const TResult& res, TOutcome& out) {
  TakeTransformError(res, out);
  if constexpr (requires { res.Error; }) {
    if (!res.Error.empty()) {
      out.Status = TOutcome::TStatus::Refused;
      out.Error = res.Error;
      return true;
    }
  }
  if constexpr (requires { res.Stopped; }) {
    if (res.Stopped) {
      out.Status = TOutcome::TStatus::Stopped;
      return true;
    }
  }
  return false;
}

// After the report: what the run says beside it.
template <class TResult>
void Finish([[maybe_unused]] const TResult& res, [[maybe_unused]] const TAnalysisContext& context,
            [[maybe_unused]] TOutcome& out) {
  if constexpr (requires { res.Warnings; })
    out.Notes.insert(out.Notes.end(), res.Warnings.begin(), res.Warnings.end());
  if constexpr (requires { res.Warning; })
    if (!res.Warning.empty()) context.Warning(res.Warning);
  if constexpr (requires { res.RefusalAfterReport; }) {
    if (!res.RefusalAfterReport.empty()) {
      out.Status = TOutcome::TStatus::Refused;
      out.Error = res.RefusalAfterReport;
    }
  }
  if constexpr (requires { res.ReportError; }) {
    if (!res.ReportError.empty()) {
      out.Status = TOutcome::TStatus::Refused;
      out.Error = res.ReportError;
      out.ErrorInReport = true;
    }
  }
}

template <class TDrawing>
void Keep(TDrawing&& drawing, TOutcome& out) {
  using T = std::remove_cvref_t<TDrawing>;
  if constexpr (std::is_same_v<T, TChart> || std::is_same_v<T, std::optional<TChart>>)
    out.Chart = std::forward<TDrawing>(drawing);
  else
    out.Picture = std::forward<TDrawing>(drawing);
}

struct TNoChart {};

template <class TInputsFrom>
auto InputsOf(const TInputsFrom& inputsFrom, const TAnalysisContext& context) {
  if constexpr (std::is_invocable_v<const TInputsFrom&, const TOptionValues&, TDataList*,
                                    const TDataRules&, const TAnalysisSettings&>)
    return inputsFrom(context.Options, context.Data, context.Rules, context.Settings);
  else if constexpr (std::is_invocable_v<const TInputsFrom&, const TOptionValues&,
                                         const TAnalysisSettings&>)
    return inputsFrom(context.Options, context.Settings);
  else if constexpr (std::is_invocable_v<const TInputsFrom&, const TOptionValues&, TDataList*,
                                         const TDataRules&>)
    return inputsFrom(context.Options, context.Data, context.Rules);
  else if constexpr (std::is_invocable_v<const TInputsFrom&, const TOptionValues&, TDataList*>)
    return inputsFrom(context.Options, context.Data);
  else
    return inputsFrom(context.Options);
}

using TWarn = std::function<void(const std::string&)>;

template <class TCompute, class TInputs>
auto ResultOf(const TCompute& compute, const TInputs& in, const TAnalysisContext& context) {
  const TProgress progress = [&context](double f) { return context.KeepGoing(f); };
  if constexpr (std::is_invocable_v<const TCompute&, const TInputs&, const TProgress&,
                                    const TWarn&>)
    return compute(in, progress, TWarn([&context](const std::string& w) { context.Warning(w); }));
  else if constexpr (std::is_invocable_v<const TCompute&, const TInputs&, const TProgress&>)
    return compute(in, progress);
  else
    return compute(in);
}

}  // namespace road

// The analysis's Run, made from its four functions (see above).
template <class TInputsFrom, class TCompute, class TWrite, class TChartOf = road::TNoChart>
std::function<TOutcome(const TAnalysisContext&)> Road(TInputsFrom inputsFrom, TCompute compute,
                                                      TWrite write, TChartOf chart = {}) {
  return [=](const TAnalysisContext& context) {
    TOutcome out;
    const auto in = road::InputsOf(inputsFrom, context);
    if (road::Refused(in, out)) return out;
    const auto res = road::ResultOf(compute, in, context);
    if (road::Ended(res, out)) return out;
    {
      TReportScope scope(out.Report);
      write(in, res);
    }
    if constexpr (std::is_invocable_v<const TChartOf&, decltype(in), decltype(res),
                                      const TAnalysisSettings&>)
      road::Keep(chart(in, res, context.Settings), out);
    else if constexpr (!std::is_same_v<TChartOf, road::TNoChart>)
      road::Keep(chart(in, res), out);
    road::Finish(res, context, out);
    return out;
  };
}

}  // namespace sorvel
