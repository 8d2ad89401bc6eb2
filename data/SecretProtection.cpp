#include "SecretProtection.h"
// Implemented with libsodium.
