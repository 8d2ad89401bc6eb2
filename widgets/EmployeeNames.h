#pragma once

class QComboBox;

// Fills the combo box with every employee's name (those without one left out), in the order the
// server returns them, and selects the first; an empty table or a failed query leaves it empty with
// nothing selected.
void FillEmployeeNames(QComboBox *combo);
