/*
 * Loads JSON answers bundled under the resource root and fills their placeholders. literalAnswer
 * parses a file, fill replaces every placeholder string, and any unmatched placeholder or unused
 * value throws logic_error. literalAnswerNames lists the bundled files.
 */
#include "standin_answers.h"

#include <QDirIterator>
#include <QFile>
#include <set>
#include <stdexcept>

namespace ekyc::standin {
namespace {

const QString kRoot = QStringLiteral(":/standin/answers/");

void fill(Json& node, const Values& values, std::set<std::string>& used, const std::string& file) {
  if (node.is_string()) {
    const std::string& text = node.get_ref<const std::string&>();
    // Only a whole string of the form ${key} is replaced: "${pid}" gives the key "pid", a size of
    // 3 or less rules out "${}", and text with a placeholder inside it is left as it is.
    if (text.size() > 3 && text.compare(0, 2, "${") == 0 && text.back() == '}') {
      const std::string key = text.substr(2, text.size() - 3);
      for (const auto& [name, value] : values) {
        if (name == key) {
          used.insert(key);
          node = value;
          return;
        }
      }
      throw std::logic_error("stand-in answer " + file + ": no value for ${" + key + "}");
    }
    return;
  }
  // Arrays and objects are walked recursively; numbers and other non-string values are left
  // untouched.
  if (node.is_structured())
    for (auto& child : node) fill(child, values, used, file);
}

}  // namespace

std::string literalAnswerText(const std::string& name) {
  QFile f(kRoot + QString::fromStdString(name) + QStringLiteral(".json"));
  if (!f.open(QIODevice::ReadOnly)) throw std::logic_error("no stand-in answer " + name);
  return f.readAll().toStdString();
}

Json literalAnswer(const std::string& name, const Values& values) {
  Json answer = Json::parse(literalAnswerText(name));
  std::set<std::string> used;
  fill(answer, values, used, name);
  // Every value must match at least one placeholder, so a misspelled key fails here instead of
  // being silently ignored.
  for (const auto& [key, value] : values)
    if (!used.count(key)) throw std::logic_error("stand-in answer " + name + " has no ${" + key + "}");
  return answer;
}

std::vector<std::string> literalAnswerNames() {
  std::vector<std::string> names;
  QDirIterator it(kRoot, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    // mid drops the root and chop(5) drops ".json", so "x/y.json" under the root gives "x/y".
    // Sorting makes the order independent of the iteration order.
    QString path = it.next().mid(kRoot.size());
    path.chop(5);
    names.push_back(path.toStdString());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ekyc::standin
