#pragma once

#include "DetailRecordEditor.h"

// The reward window (form gzxx_jl): the reward records, each an employee's reward toward a salary month.
// Their sums reach the salary records when the window opens, before every change of a row, after
// every update command and when the window closes.
class RewardWindow : public DetailRecordEditor {
    Q_OBJECT
public:
    explicit RewardWindow(QWidget *parent = nullptr);

protected:
    // An error is shown as the update command's; what the command saved stays saved.
    void afterUpdate() override { upGL(); }
    // The totals as they stand before the change; an error is shown, and the change goes ahead.
    void onWillChangeRecord(Recordset::ChangeReason) override { upGL(); }
};
