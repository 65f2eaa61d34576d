#include "data/certificati.h"

#include "common/null_values.h"
#include "common/stato.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <algorithm>

std::optional<TipoCertificato> LeggiCertificatoDocumento(const QString& codice) {
    auto rs = stato::archivi.DbTabelle.openSnapshot(
        QStringLiteral("SELECT NAZIONE, Anno, Identificativo, Quantita, Unimisura, Deroga, Postuma, Trasporto "
                       "FROM CERTIFICATI WHERE CODICE = ?"),
        {codice.trimmed()});
    if (rs->eof()) return std::nullopt;
    static const char* const kColonne[8] = {nullptr, "NAZIONE", "Anno", "Identificativo", "Quantita", "Unimisura", "Deroga", "Postuma"};
    TipoCertificato c;
    // A stored value out of a flag's range (null, text, above 255) is read
    // within it rather than wrapped: null and text as 0, the rest clamped.
    for (size_t p = 1; p < 8; ++p)
        c.FlagCertificato[p] = uint8_t(std::clamp(NullNumero(rs->field(QString::fromLatin1(kColonne[p]))), 0.0, 255.0));
    c.CertificatoTrasporto = NullNumero(rs->field(QStringLiteral("Trasporto"))) != 0;
    return c;
}
