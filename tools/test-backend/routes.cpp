#include "test_backend.h"

// Each endpoint family adds its routes here as the till grows.
void registerCommonRoutes(TestBackend& backend);

void registerAllRoutes(TestBackend& backend) { registerCommonRoutes(backend); }
