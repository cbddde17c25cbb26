// Every page state of the tables in tools/screen_states, at every screen
// size: nothing cut short, past its parent or the screen, no two controls on
// one another; and at one size, a screen reader finds a control role, a name
// and a press action on every control.  The checks themselves are shown
// catching each kind of fault on small fixtures.
#include <QQuickView>

#include "screen_checks.h"
#include "screen_states.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

using screens::ScreenSize;
using screens::ScreenState;

// One parametrised case: a page state from the tables together with the screen size it is shown
// at.
struct StateCase {
  ScreenState state;
  ScreenSize size;
};

// gtest prints a failing parameter through PrintTo, giving "state at size" instead of raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.state.name << " at " << c.size.label().toStdString(); }

// gtest allows only letters, digits and underscores in parameter names, so every other character
// becomes '_', e.g. "a b" turns into "a_b".
std::string caseName(const StateCase& c) {
  std::string name = std::string(c.state.name) + "_" + c.size.label().toStdString();
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// Each case shows its state anew with the env value "dev", so no case depends on what an earlier
// one left on screen.
screens::ShownState show(const StateCase& c) {
  testApp();
  AppConfigValues config;
  config.env = QStringLiteral("dev");
  return screens::showState(c.state, c.size, testSettings(), config);
}

std::string joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

class ScreenLayoutTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(ScreenLayoutTest, NothingCutShortPastItsBoxOrOverlapping) {
  screens::ShownState shown = show(GetParam());
  // Load errors are checked first with ASSERT, so the layout checks never run on a page that
  // failed to build.
  ASSERT_TRUE(shown.root->errors().isEmpty()) << shown.root->errors().toStdString();
  const QStringList problems = screens::layoutProblems(shown.root->window().view());
  EXPECT_TRUE(problems.isEmpty()) << joined(problems);
}

// The full cross product, sizes outer and states inner: the case count is sizes times states.
std::vector<StateCase> everyStateAtEverySize() {
  std::vector<StateCase> cases;
  for (const ScreenSize& size : screens::screenSizes())
    for (const ScreenState& state : screens::allScreenStates()) cases.push_back({state, size});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, ScreenLayoutTest, ::testing::ValuesIn(everyStateAtEverySize()),
                         [](const auto& info) { return caseName(info.param); });

class ScreenReaderTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(ScreenReaderTest, EveryControlHasARoleANameAndAPressAction) {
  screens::ShownState shown = show(GetParam());
  ASSERT_TRUE(shown.root->errors().isEmpty()) << shown.root->errors().toStdString();
  const QStringList problems = screens::accessibilityProblems(shown.root->window().view());
  EXPECT_TRUE(problems.isEmpty()) << joined(problems);
}

std::vector<StateCase> everyStateOnce() {
  std::vector<StateCase> cases;
  // The reader checks use only screenSizes()[1], so the size table must hold at least two entries.
  for (const ScreenState& state : screens::allScreenStates()) cases.push_back({state, screens::screenSizes()[1]});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, ScreenReaderTest, ::testing::ValuesIn(everyStateOnce()),
                         [](const auto& info) { return std::string(info.param.state.name); });

// Every drawn page is in the tables, by a row of its feature or by the state
// made for its route.
TEST(ScreenStates, EveryDrawnRouteHasAState) {
  const auto states = screens::allScreenStates();
  // A route counts as covered only if some state's route equals it exactly.
  for (const QString& route : screens::drawnRoutes()) {
    const bool found =
        std::any_of(states.begin(), states.end(), [&](const ScreenState& s) { return s.route == route; });
    // The uncovered route is printed, so a new page without a state is named in the failure.
    EXPECT_TRUE(found) << route.toStdString();
  }
}

// ---- the checks on small fixtures: each finds its fault, and a sound layout passes ----

struct FixtureCase {
  const char* name;
  const char* qml;           // the items of one layer
  const char* layoutFinding;  // "" : none expected
  const char* readerFinding;  // "" : none expected
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name; }

class CheckFixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(CheckFixtureTest, FindsWhatIsWrongAndOnlyThat) {
  const FixtureCase c = GetParam();
  testApp();
  // The fixture sits in a 200×300 root and an inner Item of the same size, in a window of that
  // size, so fixture coordinates are screen coordinates: y 280 plus height 44 reaches 324, past
  // the 300-point bottom.
  ElementWindow w(QStringLiteral("import QtQuick\nItem { width: 200; height: 300\n Item { width: 200; height: 300\n%1\n} }")
                      .arg(QString::fromUtf8(c.qml)),
                  QSize(200, 300));
  ASSERT_TRUE(w.errors().isEmpty()) << w.errors().toStdString();
  const QStringList layout = screens::layoutProblems(w.window());
  const QStringList reader = screens::accessibilityProblems(w.window());
  // Both checks run on every fixture. An expected finding must be the only one and contain the
  // given phrase, and an empty one requires no finding at all, so each fixture shows one check
  // catching its fault while the other stays silent.
  for (const auto& [found, expected] : {std::pair{layout, c.layoutFinding}, std::pair{reader, c.readerFinding}}) {
    if (QString::fromUtf8(expected).isEmpty()) {
      EXPECT_TRUE(found.isEmpty()) << joined(found);
    } else {
      ASSERT_EQ(found.size(), 1) << joined(found);
      EXPECT_TRUE(found[0].contains(QString::fromUtf8(expected))) << found[0].toStdString();
    }
  }
}

// A named button: what every control of the fixtures below is made of.
#define BUTTON(id, geometry) \
  "MouseArea { objectName: '" id "'; " geometry "; Accessible.role: Accessible.Button; Accessible.name: '" id \
  "'; Accessible.onPressAction: {} }\n"

// In "sound" the buttons span 0–44 and 50–94 and do not touch; in "overlap" the second starts at
// 40, four points inside the first. Wrapped text is not cut short, but the same long line elided,
// or unwrapped in 40 points, is. A MouseArea covering the whole page passes once
// Accessible.ignored is set. "unnamedField" matches only the shared prefix "without a".
INSTANTIATE_TEST_SUITE_P(
    Faults, CheckFixtureTest,
    ::testing::Values(
        FixtureCase{"sound", BUTTON("a", "y: 0; width: 200; height: 44") BUTTON("b", "y: 50; width: 200; height: 44")
                        "Text { width: 200; y: 100; text: 'Hai dòng chữ xuống dòng'; wrapMode: Text.Wrap }",
                    "", ""},
        FixtureCase{"elided", "Text { width: 40; text: 'Một dòng chữ rất dài'; elide: Text.ElideRight }", "cut short", ""},
        FixtureCase{"tooWide", "Text { width: 40; text: 'Một dòng chữ rất dài' }", "wider than its box", ""},
        FixtureCase{"tooTall", "Text { width: 200; height: 10; text: 'Chữ'; font.pixelSize: 30 }", "taller than its box",
                    ""},
        FixtureCase{"pastParent", "Rectangle { width: 100; height: 40; Rectangle { x: 80; width: 40; height: 20 } }",
                    "reaches past its parent", ""},
        FixtureCase{"pastScreenSide", "Item { Rectangle { x: 180; width: 40; height: 20 } }",
                    "past the screen's sides", ""},
        FixtureCase{"belowScreen", BUTTON("a", "y: 280; width: 200; height: 44"), "below the screen", ""},
        FixtureCase{"overlap", BUTTON("a", "y: 0; width: 200; height: 44") BUTTON("b", "y: 40; width: 200; height: 44"),
                    "controls overlap", ""},
        FixtureCase{"unnamed", "MouseArea { width: 44; height: 44; Accessible.role: Accessible.Button }", "",
                    "without a name"},
        FixtureCase{"noRole", "MouseArea { width: 44; height: 44 }", "", "without a control role"},
        FixtureCase{"noPress",
                    "MouseArea { width: 44; height: 44; Accessible.role: Accessible.Button; Accessible.name: 'Đồng ý' }",
                    "", "without a press action"},
        FixtureCase{"unnamedField", "TextInput { width: 100; height: 44 }", "", "without a"},
        FixtureCase{"ignoredArea", "MouseArea { width: 200; height: 300; Accessible.ignored: true }", "", ""},
        FixtureCase{"unnamedImage", "Image { width: 20; height: 20; source: 'qrc:/qt/qml/Ekyc/assets/images/ic_check.svg' }",
                    "", "image neither named nor ignored"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ekyc::testing
