// Runs every case of every *.case file in this folder against one session bound
// to a recorder: settings, input bytes, then only the expectations each case
// gives, and the invariant check after every case. Each case runs twice, its input
// fed a byte at a time and in spans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "CaseFile.h"
#include "emulation/ByteEscapes.h"
#include "emulation/RecordingCallouts.h"
#include "emulation/ScreenText.h"
#include "emulation/Session.h"
#include "platform/Files.h"
#include "setup/SettingsFiles.h"
#include "setup/TabFile.h"
#include "support/TempRoot.h"

namespace pxterm {
namespace {

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One character of the attribute strings the replay tool's JSON shows.
char AttrChar(const Session& s, int line, int column, const std::string& name, bool& known) {
  const Cell& cell = s.CellAt(line, column);
  const CellAttributes& a = cell.attributes;
  known = true;
  auto flag = [](std::uint8_t v) { return v ? '1' : '0'; };
  if (name == "bold") return flag(a.bold);
  if (name == "underline") return flag(a.underline);
  if (name == "reverse") return flag(a.reverse);
  if (name == "blink") return flag(a.blink);
  if (name == "invisible") return flag(a.invisible);
  if (name == "protected") return flag(a.protected_);
  if (name == "selected") return flag(s.SelectedAt(line, column));
  if (name == "set") return cell.set == '0' ? '0' : 'B';
  if (name == "fg") return a.foreground == 0 ? '-' : static_cast<char>('0' + a.foreground - 30);
  if (name == "bg") return a.background == 0 ? '-' : static_cast<char>('0' + a.background - 40);
  if (name == "mark") return s.MarkAt(line, column) == 'x' ? 'x' : '.';
  known = false;
  return '?';
}

const std::uint8_t* ModeField(const Session& s, const std::string& name) {
  const std::map<std::string, const std::uint8_t*> fields = {
      {"originMode", &s.Modes().originMode},
      {"insertMode", &s.Modes().insertMode},
      {"keyboardLocked", &s.Modes().keyboardLocked},
      {"lineFeedNewLine", &s.Modes().lineFeedNewLine},
      {"guardedAreaTransfer", &s.Modes().guardedAreaTransfer},
      {"multipleAreaTransfer", &s.Modes().multipleAreaTransfer},
      {"selectedAreaTransfer", &s.Modes().selectedAreaTransfer},
      {"erasureMode", &s.Modes().erasureMode},
      {"fullPageTransmit", &s.Modes().fullPageTransmit},
      {"lineTransmit", &s.Modes().lineTransmit},
      {"trimTransmit", &s.Modes().trimTransmit},
      {"transmitOnKey", &s.Modes().transmitOnKey},
      {"privateMode16", &s.Modes().privateMode16},
      {"printerControllerOn", &s.Modes().printerControllerOn},
      {"transmitRequested", &s.Modes().transmitRequested},
      {"redrawAll", &s.redrawAll},
      {"statusLineActive", &s.Cursor().statusLineActive},
      {"wrapPending", &s.Cursor().wrapPending},
  };
  const auto it = fields.find(name);
  return it == fields.end() ? nullptr : it->second;
}

std::vector<TestCase> AllCases() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(PXTERM_CASE_DIR)) {
    if (entry.path().extension() == ".case") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<TestCase> all;
  for (const auto& f : files) {
    auto cases = ReadCaseFile(f);
    all.insert(all.end(), cases.begin(), cases.end());
  }
  return all;
}

class CaseRunner : public ::testing::TestWithParam<TestCase> {};

// One session bound to set 0 and tab row 0, with the factory settings and tab stops
// of session 1 read by the terminal's own loaders from the delivered data, or
// nothing at all for a "zero" case (as the loaders leave it without files).
struct Harness {
  explicit Harness(bool zero) {
    if (zero) {
      const testing::TempRoot empty;
      Load(empty.Root());
    } else {
      Load(RootFolder(PXTERM_DATA_DIR));
    }
  }
  void Load(const RootFolder& root) {
    LoadSettings(root, *parameters, kWorkingSettingsFiles[0], 0);
    LoadTabFile(root, tabStops);
  }
  std::unique_ptr<ParameterSet> parameters = std::make_unique<ParameterSet>();
  TabStopTable tabStops;
  const char* tabs = tabStops.Row(0);
  RecordingCallouts recorder;
  std::unique_ptr<Session> session = std::make_unique<Session>();
  bool pacedScroll = false;  // the session stopped for line pacing's pause
};

// Checks one expectation line; returns an empty string when it holds.
std::string Check(const Harness& h, const CaseLine& e) {
  const Session& s = *h.session;
  std::istringstream words(e.rest);
  auto mismatch = [&](const std::string& got) { return e.keyword + " " + e.rest + "  -> got: " + got; };
  if (e.keyword == "row" || e.keyword == "status") {
    int r = 0;
    std::string expected = e.rest;
    if (e.keyword == "row") {
      words >> r;
      const auto sp = e.rest.find(' ');
      expected = sp == std::string::npos ? "" : e.rest.substr(sp + 1);
      if (r < 1 || r > s.Rows()) return "row out of range: " + e.rest;
    }
    const std::string got = LineText(s, e.keyword == "row" ? s.PageLine(r - 1) : kStatusLine);
    return got == TrimRight(expected) ? "" : mismatch("'" + got + "'");
  }
  if (e.keyword == "cursor") {
    int r = 0, c = 0;
    words >> r >> c;
    const bool ok = s.Cursor().row + 1 == r && s.Cursor().col + 1 == c;
    return ok ? ""
              : mismatch(std::to_string(s.Cursor().row + 1) + " " +
                         std::to_string(s.Cursor().col + 1));
  }
  if (e.keyword == "page") {
    int p = -1;
    words >> p;
    return s.Cursor().page == p ? "" : mismatch(std::to_string(s.Cursor().page));
  }
  if (e.keyword == "margins") {
    int t = 0, b = 0;
    words >> t >> b;
    const bool ok =
        s.Margins().top[s.Cursor().page] + 1 == t && s.Margins().bottom[s.Cursor().page] + 1 == b;
    return ok ? ""
              : mismatch(std::to_string(s.Margins().top[s.Cursor().page] + 1) + " " +
                         std::to_string(s.Margins().bottom[s.Cursor().page] + 1));
  }
  if (e.keyword == "wrap") {
    int w = 0;
    words >> w;
    return (s.Cursor().wrapPending != 0) == (w != 0)
               ? ""
               : mismatch(std::to_string(s.Cursor().wrapPending));
  }
  if (e.keyword == "attr") {
    int r = 0;
    std::string name, mask;
    words >> r >> name >> mask;
    if (r < 1 || r > s.Rows()) return "row out of range: " + e.rest;
    std::string got;
    for (size_t c = 0; c < mask.size() && c < kUsedColumns; ++c) {
      bool known = false;
      got += AttrChar(s, s.PageLine(r - 1), static_cast<int>(c), name, known);
      if (!known) return "unknown attribute " + name;
    }
    return got == mask ? "" : mismatch(got);
  }
  if (e.keyword == "param") {
    std::string parameter;
    int n = 0, v = 0;
    words >> parameter >> v;
    if (!ParseParameter(parameter, n)) return "unknown parameter " + parameter;
    return s.ParamValue(n) == v ? "" : mismatch(std::to_string(s.ParamValue(n)));
  }
  if (e.keyword == "tabs") {
    std::string got;
    for (size_t c = 0; c < e.rest.size() && c < kTabColumns; ++c)
      got += h.tabs[c] == 'T' ? 'T' : '.';
    return got == e.rest ? "" : mismatch(got);
  }
  if (e.keyword == "reply") {
    std::string expected, problem;
    if (!DecodeEscapes(e.rest, &expected, &problem)) return "bad reply: " + problem;
    return h.recorder.replies == expected ? "" : mismatch(EncodeEscapes(h.recorder.replies));
  }
  if (e.keyword == "bells") {
    int n = 0;
    words >> n;
    return h.recorder.bells == n ? "" : mismatch(std::to_string(h.recorder.bells));
  }
  if (e.keyword == "mode") {
    std::string name;
    int v = 0;
    words >> name >> v;
    // Two are signals rather than flags: the host's reset asked of the terminal,
    // and a stop of the input for a paced scroll.
    int got = 0;
    if (name == "resetRequested") {
      got = h.recorder.resets > 0;
    } else if (name == "lineScrolled") {
      got = h.pacedScroll;
    } else {
      const std::uint8_t* field = ModeField(s, name);
      if (field == nullptr) return "unknown mode " + name;
      got = *field;
    }
    return (got != 0) == (v != 0) ? "" : mismatch(std::to_string(got));
  }
  return "unknown keyword '" + e.keyword + "'";
}

// The local actions a case may name: the ones the session carries out.
const LocalActionCode* LocalActionNamed(const std::string& name) {
  using Local = LocalActionCode;
  static const std::map<std::string, Local> kNames = {
      {"LineDown", Local::LineDown},         {"CursorLeft", Local::CursorLeft},
      {"WriteFive", Local::WriteFive},       {"CursorHome", Local::CursorHome},
      {"LineUp", Local::LineUp},             {"CarriageReturn", Local::CarriageReturn},
      {"WritePlus", Local::WritePlus},       {"WriteMinus", Local::WriteMinus},
      {"WriteStar", Local::WriteStar},       {"WriteSlash", Local::WriteSlash},
  };
  const auto it = kNames.find(name);
  return it == kNames.end() ? nullptr : &it->second;
}

// What the keyboard does to a session directly: the transmit key, the transmit
// request it makes in block mode (after sending ESC S), local functions and the
// answerback key.
std::string RunKeyboardStep(Session& s, const std::string& action) {
  if (action == "transmit") {
    s.TransmitBlock();
  } else if (action == "request-transmit") {
    s.RequestTransmission();
  } else if (action == "answerback") {
    s.SendAnswerback();
  } else if (action.rfind("local ", 0) == 0) {
    const LocalActionCode* code = LocalActionNamed(action.substr(6));
    if (code == nullptr) return "unknown local action: " + action;
    s.LocalAction(*code);
  } else {
    return "unknown keyboard action: " + action;
  }
  return "";
}

// How a case's input reaches the session: a byte at a time, as a key's echo
// does, or each input line as one span, as the receive pump and the replay tool
// hand over what they read. Both must leave the same session.
enum class Feeding { ByteByByte, InSpans };

void FeedInput(Harness& h, const std::string& bytes, Feeding feeding) {
  Session& s = *h.session;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const int count = static_cast<int>(bytes.size());
  if (feeding == Feeding::ByteByByte) {
    for (int i = 0; i < count; ++i) {
      if (s.ProcessChar(data[i]) == StopReason::PacedScroll) h.pacedScroll = true;
    }
    return;
  }
  // After a stop for a paced scroll or the printer controller the next span goes
  // on from there.
  for (int taken = 0; taken < count;) {
    const Processed processed = s.ProcessBytes(data + taken, count - taken);
    if (processed.stop == StopReason::PacedScroll) h.pacedScroll = true;
    taken += processed.taken;
  }
}

void RunCase(const TestCase& c, Feeding feeding) {
  Harness h(c.zero);
  if (!c.zero) {
    ASSERT_EQ(h.parameters->Set(0)[Param::CommMode].name, L"CommMode") << "no factory settings";
    ASSERT_EQ(h.tabs[8], kTabStop) << "no factory tab stops";
  }
  for (const auto& [n, v] : c.sets) h.parameters->Value(0, n) = v;
  for (const auto& [n, t] : c.texts) h.parameters->Text(0, n).assign(t.begin(), t.end());
  h.recorder.printerReady = c.printerReady;
  h.recorder.painted = c.painted;

  Session& s = *h.session;
  s.Bind(0, h.parameters->Set(0), h.tabStops.Row(0), &h.recorder);
  s.Initialise();
  s.Reset();
  s.redrawAll = 0;
  for (const auto& step : c.steps) {
    switch (step.kind) {
      case CaseStep::Input: FeedInput(h, step.bytes, feeding); break;
      case CaseStep::Repaint:
        for (int line = 0; line < kStoreLines; ++line) {
          for (int column = 0; column < kStoreColumns; ++column) {
            if (s.MarkAt(line, column) == kMarkChanged) s.SetMark(line, column, kMarkPainted);
          }
        }
        s.redrawAll = 0;
        break;
      case CaseStep::Keyboard: {
        const std::string problem = RunKeyboardStep(s, step.bytes);
        EXPECT_TRUE(problem.empty()) << c.file << ":" << step.line << ": " << problem;
        break;
      }
      case CaseStep::Expect: {
        const std::string problem = Check(h, step.expectation);
        EXPECT_TRUE(problem.empty()) << c.file << ":" << step.line << ": " << problem;
        break;
      }
      case CaseStep::Calls: {
        std::string got, want;
        for (const auto& l : h.recorder.calls) got += "  " + l + "\n";
        for (const auto& l : step.calls) want += "  " + l + "\n";
        EXPECT_EQ(want, got) << c.file << ":" << step.line << ": calls differ";
        break;
      }
    }
  }
  EXPECT_STREQ("", s.CheckStoreInvariants());
}

TEST_P(CaseRunner, Holds) {
  const TestCase& c = GetParam();
  SCOPED_TRACE(c.file + ":" + std::to_string(c.line) + ": " + c.title);
  ASSERT_TRUE(c.error.empty()) << c.error;
  {
    SCOPED_TRACE("fed a byte at a time");
    RunCase(c, Feeding::ByteByByte);
  }
  {
    SCOPED_TRACE("fed in spans");
    RunCase(c, Feeding::InSpans);
  }
}

std::string CaseName(const ::testing::TestParamInfo<TestCase>& info) {
  std::string name = std::filesystem::path(info.param.file).stem().string() + "_" +
                     std::to_string(info.param.line) + "_";
  for (char ch : info.param.title) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name.substr(0, 120);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseRunner, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace pxterm
