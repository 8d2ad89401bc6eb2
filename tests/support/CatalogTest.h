#pragma once

#include "ScriptedDialogs.h"
#include "TestCatalog.h"

#include <QObject>
#include <memory>

// The base of a test program on the engine under test. Each test starts on a fresh, empty catalog of
// its own with the boxes of the test before forgotten. The scripted boxes stay installed for the
// whole program, so that no box blocks, between the tests either.
class CatalogTest : public QObject {
    Q_OBJECT

protected:
    // In init(), before the test arranges its rows.
    void newCatalog();
    // In cleanup(): the catalog goes, and its settings folder with it.
    void dropCatalog();

    std::unique_ptr<TestCatalog> m_catalog;
    ScriptedDialogs m_dialogs;
};
