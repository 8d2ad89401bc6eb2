#pragma once

#include "ConnectionString.h"

#include <QString>

class TestCatalog;

// Catalogs as the program made them before the schema recorded its version (version 1), built from
// the first migration of each engine.

// The version-1 script of the engine: its first migration, a resource of the program.
QString VersionOneScript(Engine engine);
// Drops every table and view of the test catalog and builds the version-1 schema in their place,
// without rows.
void RebuildAsVersionOne(const TestCatalog &catalog);
