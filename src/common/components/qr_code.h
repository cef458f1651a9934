#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <optional>
#include <vector>

// A QR code's modules, row by row; dark is true for a black module.
struct QrMatrix {
    int size = 0;
    int version = 0;
    std::vector<bool> dark;
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x]; }
};

// Encodes data in 8-bit mode at error level L, at minVersion or the smallest
// larger version the data needs. nullopt for empty data or data too long for
// any version.
std::optional<QrMatrix> encodeQr(const QByteArray& data, int minVersion = 12);

// Draws the matrix with moduleSize pixels a module and quietZone empty
// modules around it.
QImage qrImage(const QrMatrix& matrix, int moduleSize, int quietZone = 0, QColor color = Qt::black);
