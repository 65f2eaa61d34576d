#pragma once
// The certificate of a document type (CERTIFICATI of the reference tables):
// which details a document row asks for, whether its presentation boxes are
// offered and whether it is a transport document. Read by the documents,
// containers and sensitive goods pop-up for each of its rows.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct TipoCertificato {
    // Slots 1 to 7: country, year, identifier, quantity, unit (0 not asked,
    // 1 obligatory, 2 optional), then the D and P boxes (0 hidden); slot 0 unused.
    std::array<uint8_t, 8> FlagCertificato{};
    bool CertificatoTrasporto = false;
};

// The certificate of that code (trimmed); none when the code is not in the
// table. The code is a bound value of the query, never part of its text.
// Throws the engine's error.
std::optional<TipoCertificato> LeggiCertificatoDocumento(const QString& codice);
