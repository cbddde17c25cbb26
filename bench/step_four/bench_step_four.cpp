// Benchmarks of the address pickers over the stand-in's large province tree
// (63 provinces, 693 districts, 10,048 wards), all on the UI thread:
//   - reading the tree answer into its records (once per load, under the overlay);
//   - a picker's creation with stored codes (province entries, selections);
//   - a province choice (its district entries);
//   - building a searchable list of all 10,048 wards at once (a list far
//     longer than any the cascade offers: a district holds some 15 wards);
//   - one keystroke in that list: the filter alone, and the filter with the
//     list page redrawn (the page in the module's window, offscreen, software
//     rendering).
// The summary compares each keystroke with the 16 ms of one frame.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <iostream>
#include <memory>
#include <map>
#include <string>

#include "api/models/json_reader.h"
#include "api/models/response/step_four_response_models.h"
#include "common/log.h"
#include "standin_data.h"
#include "step_four/components/choose_address.h"
#include "step_four/components/searchable_list.h"
#include "platform/scheduler.h"
#include "shell/module_root.h"
#include "shell/platform_parts.h"
#include "support/median_run.h"
#include "ui/window_host.h"

using namespace ekyc;

namespace {

const std::string& treeText() {
  static const std::string text = standin::largeProvinceTree().dump();
  return text;
}

const ProvinceTree& tree() {
  static const ProvinceTree t(api::readRecord<api::ProvinceResponseModel>(treeText()).data.provinceInfos);
  return t;
}

std::vector<EKycSearchableListModel> allWards() {
  std::vector<EKycSearchableListModel> out;
  for (const auto& p : tree().provinces())
    for (const auto& d : p.districtsInfos)
      for (const auto& w : d.wardsInfos)
        out.push_back({QString::fromStdString(w.wardCode), QString::fromStdString(w.wardName), {}});
  return out;
}

const SearchableEntries& wardList() {
  static const SearchableEntries list = [] {
    std::vector<EKycSearchableListModel> entries;
    for (auto& e : allWards()) entries.push_back(EKycSearchableListModel::make(e.code, e.name));
    return SearchableEntries(std::move(entries));
  }();
  return list;
}

// What a customer types, one keystroke at a time, and then deletes again.
const QStringList& keystrokes() {
  static const QStringList k = [] {
    QStringList out;
    const QString typed = QStringLiteral("phuong hoa");
    for (int i = 1; i <= typed.size(); ++i) out << typed.left(i);
    for (int i = typed.size() - 1; i >= 0; --i) out << typed.left(i);
    return out;
  }();
  return k;
}

void BM_ReadLargeTree(benchmark::State& state) {
  for (auto _ : state) {
    auto r = api::readRecord<api::ProvinceResponseModel>(treeText());
    benchmark::DoNotOptimize(r);
  }
  state.counters["bytes"] = double(treeText().size());
}
BENCHMARK(BM_ReadLargeTree)->Unit(benchmark::kMillisecond);

void BM_PickerCreation(benchmark::State& state) {
  for (auto _ : state) {
    ChooseAddressState s;
    s.setProvinces(tree());
    s.load(QStringLiteral("63"), QStringLiteral("693"), QStringLiteral("10048"));
    benchmark::DoNotOptimize(s.wardText());
  }
}
BENCHMARK(BM_PickerCreation)->Unit(benchmark::kMillisecond);

void BM_ProvinceChoice(benchmark::State& state) {
  ChooseAddressState s;
  s.setProvinces(tree());
  s.load({}, {}, {});
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.chooseProvince(i++ % 63));
    benchmark::DoNotOptimize(s.chooseDistrict(3));
  }
}
BENCHMARK(BM_ProvinceChoice)->Unit(benchmark::kMillisecond);

void BM_BuildListOfAllWards(benchmark::State& state) {
  const auto raw = allWards();
  for (auto _ : state) {
    std::vector<EKycSearchableListModel> entries;
    entries.reserve(raw.size());
    for (const auto& e : raw) entries.push_back(EKycSearchableListModel::make(e.code, e.name));
    SearchableEntries list(std::move(entries));
    benchmark::DoNotOptimize(list);
  }
  state.counters["entries"] = double(raw.size());
}
BENCHMARK(BM_BuildListOfAllWards)->Unit(benchmark::kMillisecond);

// Per keystroke: the filter and the model reset, no drawing.
void BM_Keystroke_Filter_10kWards(benchmark::State& state) {
  SearchableListModel model;
  model.setEntries(wardList());
  const auto& keys = keystrokes();
  std::size_t k = 0;
  for (auto _ : state) {
    model.setQuery(keys[int(k++ % std::size_t(keys.size()))]);
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_Keystroke_Filter_10kWards)->Unit(benchmark::kMillisecond);

// The list page open over the module's own window (simulated parts, software
// rendering, frozen clock) on all 10,048 wards, as a picker opens it.
struct ListPage {
  std::unique_ptr<ModuleRoot> root;
  std::unique_ptr<QObject> host;  // the item holding the list page
  SearchableListModel* model = nullptr;
  QString error;  // why the page could not be opened

  ListPage() {
    ModuleRoot::Options options;
    options.parts = simulatedPlatformParts(std::make_shared<platform::VirtualScheduler>());
    options.size = QSize(390, 844);
    options.softwareRendering = true;
    options.animations = false;
    root = std::make_unique<ModuleRoot>(std::move(options));
    if (!root->errors().isEmpty()) {
      error = root->errors();
      return;
    }
    QQuickView* view = root->window().view();
    QQmlComponent component(view->engine());
    component.setData("import QtQuick\nimport Ekyc\nItem { anchors.fill: parent\n EKycSearchableList { } }",
                      QUrl(QStringLiteral("qrc:/bench/ListPage.qml")));
    host.reset(component.create());
    auto* item = qobject_cast<QQuickItem*>(host.get());
    if (!item) {
      error = component.errorString();
      return;
    }
    item->setParentItem(view->contentItem());
    QObject* list = nullptr;
    for (QObject* o : host->children())
      if (o->inherits("QQuickPopup")) list = o;
    if (!list) {
      error = QStringLiteral("no list page");
      return;
    }
    QMetaObject::invokeMethod(list, "show", Q_ARG(QVariant, QVariant::fromValue(wardList())), Q_ARG(QVariant, QVariant()));
    model = list->findChild<SearchableListModel*>();
    QCoreApplication::processEvents();
    if (!list->property("opened").toBool() || !model || model->rowCount() != wardList().count())
      error = QStringLiteral("the list page did not open on every ward");
    root->grab();
  }
};

// Per keystroke: the filter, the rows the list page makes for what is on
// screen, and one frame of the window drawn.
void BM_Keystroke_Drawn_10kWards(benchmark::State& state) {
  ListPage page;
  if (!page.error.isEmpty()) {
    state.SkipWithError(page.error.toStdString().c_str());
    return;
  }
  const auto& keys = keystrokes();
  std::size_t k = 0;
  for (auto _ : state) {
    page.model->setQuery(keys[int(k++ % std::size_t(keys.size()))]);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(page.root->grab());
  }
}
BENCHMARK(BM_Keystroke_Drawn_10kWards)->Unit(benchmark::kMillisecond);

// The same frame without a keystroke: what drawing alone costs here.
void BM_FrameOnly_ListPage(benchmark::State& state) {
  ListPage page;
  if (!page.error.isEmpty()) {
    state.SkipWithError(page.error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(page.root->grab());
  }
}
BENCHMARK(BM_FrameOnly_ListPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  ui::registerQmlModule();
  ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Error);
  std::map<std::string, double> cpu;
  const auto medians = ekyc_bench::runWithMedians(argc, argv, &cpu);
  auto get = [](const std::map<std::string, double>& m, const char* name) {
    auto it = m.find(name);
    return it == m.end() ? -1.0 : it->second;
  };
  // Wall time is what the customer waits; the thread's own CPU time shows the
  // work when other programs share the machine.
  std::cout << "\nSummary (medians on the UI thread: wall time, and CPU time of the thread)\n"
            << "  tree of " << tree().count() << " provinces, " << wardList().count() << " wards, "
            << treeText().size() / 1024 << " KB of JSON\n";
  const struct {
    const char* name;
    const char* what;
    double target;  // ms; 0: no target
  } rows[] = {
      {"BM_ReadLargeTree", "reading the tree answer (once per load, under the overlay)", 0},
      {"BM_PickerCreation", "picker created with stored codes", 16},
      {"BM_ProvinceChoice", "province then district chosen", 16},
      {"BM_BuildListOfAllWards", "list of all 10,048 wards built", 0},
      {"BM_Keystroke_Filter_10kWards", "keystroke over 10,048 wards, filter only", 16},
      {"BM_Keystroke_Drawn_10kWards", "keystroke over 10,048 wards, list page drawn", 16},
      {"BM_FrameOnly_ListPage", "one frame of the list page without a keystroke", 0},
  };
  for (const auto& r : rows) {
    const double v = get(medians, r.name);
    if (v < 0) continue;
    std::cout << "  " << r.what << ": " << v << " ms (CPU " << get(cpu, r.name) << " ms)";
    if (r.target > 0) std::cout << " (target <= " << r.target << ")" << (v <= r.target ? "  ok" : "  OVER");
    std::cout << "\n";
  }
  return 0;
}
