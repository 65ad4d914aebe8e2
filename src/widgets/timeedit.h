#pragma once

#include <QTimeEdit>

// A time editor whose arrows step by the unit of the section under the cursor, stop at zero and
// at the maximum, and whose display format follows the maximum.
class TimeEdit : public QTimeEdit
{
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* parent = nullptr);

    void stepBy(int steps) override;
    void setMaxMsAndAutoFormat(int maxMs, bool withMs);
    void setMaxTimeAndAutoFormat(QTime maximum, bool withMs);
};
