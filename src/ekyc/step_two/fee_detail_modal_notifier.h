#pragma once
// State of the fee detail modal of step two (fee table); fields arrive with that screen.
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class FeeDetailModalNotifier : public QObject {
  Q_OBJECT
public:
  explicit FeeDetailModalNotifier(Services& services, QObject* parent = nullptr);

signals:
  void changed();

private:
  Services& services_;
};

}  // namespace ekyc
