#pragma once

#include <QString>

// Settings of the installation, not of a user: the backend's base address,
// the notification socket's base address, the default picture address, the
// draft page's web-font stylesheet address and the support-chat page address.
// Read from the "installation" settings file of the per-user configuration
// folder; tests set them directly.
struct InstallationSettings {
    QString baseUrl;           // e.g. "https://backend.example/" (ends with "/")
    QString socketUrl;         // e.g. "wss://notify.example/" (ends with "/")
    QString defaultPictureUrl;
    // The web-font stylesheet the draft receipt page links to; it provides
    // the page's font family. Empty: the page links none and prints in the
    // browser's monospaced font.
    QString draftFontStylesheetUrl;
    QString supportChatUrl;
    // The print logo of a merchant whose logo address is "#".
    QString defaultLogoUrl;
    // The payment-terminal agent on this PC: its loopback port, and the
    // SHA-256 fingerprint (hex, colons allowed) of the certificate it serves.
    // Its own certificate is trusted only when it matches the fingerprint.
    int cardAgentPort = 7000;
    QString cardAgentCertSha256;

    static InstallationSettings& instance();
    // Reads the installation file; missing keys keep their current values.
    static void load();
    static QString filePath();
};
