/*
 * Fills a test backend with its endpoints by calling one register function per family. The
 * families work on the backend they are given and meet in its state: sign-in and renewal, for
 * example, write the session that the bearer check of other routes reads. A new family needs both
 * a declaration and a call here, as a declaration alone builds but leaves its endpoints
 * unregistered.
 */
#include "businesses.h"
#include "test_backend.h"

// Each endpoint family adds its routes here as the till grows.
void registerCommonRoutes(TestBackend& backend);
void registerAuthTokenRoutes(TestBackend& backend);
void registerAuthRoutes(TestBackend& backend);
void registerMerchantAddressRoutes(TestBackend& backend);
void registerImageRoutes(TestBackend& backend);
void registerCatalogueRoutes(TestBackend& backend);
void registerOrderRoutes(TestBackend& backend);
void registerOrderListRoutes(TestBackend& backend);
void registerTerminalRoutes(TestBackend& backend);
void registerCashTransferRoutes(TestBackend& backend);
void registerPasswordRoutes(TestBackend& backend);
void registerHostileRoutes(TestBackend& backend);
void registerTableRoutes(TestBackend& backend);
void registerCardBrandRoutes(TestBackend& backend);
void registerReturnRoutes(TestBackend& backend);
void registerPaymentRoutes(TestBackend& backend);
void registerItemGroupRoutes(TestBackend& backend);
void registerLoyaltyRoutes(TestBackend& backend);
void registerLogoRoutes(TestBackend& backend);
void registerLiveOrderRoutes(TestBackend& backend);
void registerSupportChatRoutes(TestBackend& backend);
void registerSyncRoutes(TestBackend& backend);
void registerSelfOrderRoutes(TestBackend& backend);
void registerJahezRoutes(TestBackend& backend);
namespace sync_double {
// Declared inside its namespace because the linker looks for the qualified name.
void registerSyncHistoryRoutes(TestBackend& backend);
}

// Handlers keep a reference to the backend, so it must outlive every request they answer.
void registerAllRoutes(TestBackend& backend) {
    businesses::registerBusinesses(backend);
    registerCommonRoutes(backend);
    // Token renewal and password sign-in share one session, created by whichever request needs it
    // first. The first sign-in issues "access-login-1", the first renewal "access-1".
    registerAuthTokenRoutes(backend);
    registerAuthRoutes(backend);
    registerMerchantAddressRoutes(backend);
    registerImageRoutes(backend);
    registerCatalogueRoutes(backend);
    registerOrderRoutes(backend);
    registerOrderListRoutes(backend);
    registerTerminalRoutes(backend);
    // Besides its routes this connects a relay to the backend's socket messages, so registering
    // twice on one backend would send each relayed text twice.
    registerCashTransferRoutes(backend);
    registerPasswordRoutes(backend);
    registerHostileRoutes(backend);
    registerTableRoutes(backend);
    registerCardBrandRoutes(backend);
    registerReturnRoutes(backend);
    registerPaymentRoutes(backend);
    registerItemGroupRoutes(backend);
    registerLogoRoutes(backend);
    registerLoyaltyRoutes(backend);
    registerLiveOrderRoutes(backend);
    registerSupportChatRoutes(backend);
    registerSyncRoutes(backend);
    sync_double::registerSyncHistoryRoutes(backend);
    registerSelfOrderRoutes(backend);
    registerJahezRoutes(backend);
}
