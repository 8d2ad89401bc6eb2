/*
 * Swaps each test's catalog in and out; the recorded dialogs are forgotten on newCatalog().
 */
#include "CatalogTest.h"

void CatalogTest::newCatalog()
{
    m_catalog = std::make_unique<TestCatalog>();
    m_dialogs.clear();
}

void CatalogTest::dropCatalog()
{
    m_catalog.reset();
}
