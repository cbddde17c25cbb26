#pragma once
// One entry of a drop-down list: its position, the title shown and the code the
// screen sends to the service.
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ekyc {

struct EKycDropDownButtonModel {
  Q_GADGET
  QML_VALUE_TYPE(eKycDropDownButtonModel)
  Q_PROPERTY(int index MEMBER index)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString value MEMBER value)
public:
  int index = 0;
  QString title;
  QString value;
  bool operator==(const EKycDropDownButtonModel&) const = default;
};

}  // namespace ekyc
