#pragma once

// The first start of the program, when there is no catalog to log into: no settings that name one,
// or an embedded catalog whose file is not there. Instead of prompting for a server that may not
// exist, the user chooses to create the embedded catalog, empty with its first super administrator
// or with the demo data, or to log into a server as the settings' prompts ask.

enum class FirstStartOutcome { LogIn, Quit };

// Offers the choice when there is no catalog, makes the catalog chosen, and says whether the login
// comes next (also when there was nothing to offer) or the user called the start off.
FirstStartOutcome OfferCatalogAtFirstStart();
