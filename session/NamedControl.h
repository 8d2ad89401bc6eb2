#pragma once

#include <QString>

// A control made with the name the window's tests and documents know it by.
template <typename Control> Control *Named(Control *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}
