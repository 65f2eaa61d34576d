#include "data/estrazioni_ricerca.h"

#include "data/stato_dati.h"
#include "common/number_format.h"
#include "platform/db/workspace.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace {

const QString kLike = QStringLiteral(" LIKE ? ESCAPE '\\'");

QString escapeLike(const QString& testo) {
    QString t = testo;
    t.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("%"), QLatin1String("\\%"))
        .replace(QLatin1String("_"), QLatin1String("\\_"));
    return t;
}

// The conditions of a query, joined by AND under one WHERE.
class Condizioni {
public:
    void inizia(const QString& colonna, const QString& testo) { aggiungi(colonna + kLike, ModelloInizia(testo)); }
    void aggiungi(const QString& condizione, const QVariant& valore = QVariant()) {
        parti_ << condizione;
        if (valore.isValid()) parametri_ << valore;
    }
    void chiudi(Interrogazione& q) const {
        if (!parti_.isEmpty()) q.sql += QStringLiteral(" WHERE ") + parti_.join(QStringLiteral(" AND "));
        q.parametri += parametri_;
    }

private:
    QStringList parti_;
    QVariantList parametri_;
};

QString verso(bool discendente) { return discendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC"); }

bool numerico(const QString& testo) { return ValoreNumerico(testo).has_value(); }

}  // namespace

QString ModelloInizia(const QString& testo) { return escapeLike(testo) + QLatin1Char('%'); }
QString ModelloContiene(const QString& testo) { return QLatin1Char('%') + escapeLike(testo) + QLatin1Char('%'); }

Interrogazione InterrogazioneClienti(const CriteriClienti& c) {
    Interrogazione q;
    q.sql = QStringLiteral(
        "SELECT CliCodice, CliRagSoc, CliIndirizzo, CliLocalita, Clicap, CliProvincia, CliPartitaIva, "
        "CliCodiceFiscale, CliNazione, CliTelefono, CliContabile FROM Clienti");
    Condizioni w;
    const QString identificativo = c.identificativo.trimmed();
    const QString nazione = c.nazione.trimmed();
    if (!identificativo.isEmpty()) {
        const bool estero = !nazione.isEmpty() && nazione != stato::impostazioni.NazioneNazionale;
        w.inizia(
            estero || numerico(identificativo) ? QStringLiteral("CliPartitaIva") : QStringLiteral("CliCodiceFiscale"),
            identificativo);
    }
    if (!c.ragioneSociale.trimmed().isEmpty()) w.inizia(QStringLiteral("CliRagsoc"), c.ragioneSociale.trimmed());
    if (!c.cap.trimmed().isEmpty()) w.inizia(QStringLiteral("CliCap"), c.cap.trimmed());
    if (!c.provincia.trimmed().isEmpty()) w.inizia(QStringLiteral("CliProvincia"), c.provincia.trimmed());
    if (!nazione.isEmpty()) w.inizia(QStringLiteral("CliNazione"), nazione);
    if (c.tipo == TipoCliente::Operativi) w.aggiungi(QStringLiteral("CliContabile = ''"));
    if (c.tipo == TipoCliente::Contabili) w.aggiungi(QStringLiteral("CliContabile > ''"));
    w.chiudi(q);

    static const std::array<const char*, 9> colonne{"CliCodice",    "CliPartitaIva", "CliRagsoc",
                                                    "CliIndirizzo", "CliCap",        "CliLocalita",
                                                    "CliProvincia", "CliNazione",    "CliTelefono"};
    const int col = c.ordineColonna >= 1 && c.ordineColonna <= 8 ? c.ordineColonna : 0;
    q.sql += QStringLiteral(" ORDER BY ") + QLatin1String(colonne[size_t(col)]) + verso(c.discendente);
    if (col != 0) q.sql += QStringLiteral(", CliCodice") + verso(c.discendente);
    return q;
}

Interrogazione InterrogazionePorti(const CriteriPorti& c) {
    Interrogazione q;
    q.sql = QStringLiteral("SELECT Codice, Descrizione, NazIstat FROM AEROPORTI");
    Condizioni w;
    const QString codice = c.codice.trimmed();
    if (codice.size() >= 8)
        w.aggiungi(QStringLiteral("Codice = ?"), codice);
    else if (!codice.isEmpty())
        w.inizia(QStringLiteral("Codice"), codice);
    if (!c.descrizione.trimmed().isEmpty()) w.inizia(QStringLiteral("Descrizione"), c.descrizione.trimmed());
    const QString nazione = c.nazione.trimmed();
    if (nazione.size() >= 2)
        w.aggiungi(QStringLiteral("NazIstat = ?"), nazione);
    else if (!nazione.isEmpty())
        w.inizia(QStringLiteral("NazIstat"), nazione);
    w.chiudi(q);

    switch (c.ordineColonna) {
    case 1: q.sql += QStringLiteral(" ORDER BY Descrizione") + verso(c.discendente); break;
    case 2:
        q.sql += QStringLiteral(" ORDER BY NazIstat") + verso(c.discendente) + QStringLiteral(", Codice ASC");
        break;
    default: q.sql += QStringLiteral(" ORDER BY Codice") + verso(c.discendente); break;
    }
    return q;
}

Interrogazione InterrogazioneConti(const CriteriConti& c) {
    Interrogazione q;
    // The client's name comes with the account, read in the same pass.
    q.sql = QStringLiteral(
        "SELECT f.Codice AS Codice, f.Descrizione AS Descrizione, f.Cliente AS Cliente, f.CodFidoG AS CodFidoG, "
        "f.CodFidoF AS CodFidoF, f.ObbligR1 AS ObbligR1, f.ObbligRap AS ObbligRap, f.Validita1 AS Validita1, "
        "f.Validita2 AS Validita2, f.Massimale AS Massimale, k.CliRagsoc AS NomeCliente "
        "FROM TabellaFidi AS f LEFT JOIN Clienti AS k ON f.Cliente >= 1 AND k.CliCodice = f.Cliente");
    Condizioni w;
    if (!c.codice.trimmed().isEmpty()) w.inizia(QStringLiteral("f.Codice"), c.codice.trimmed());
    if (!c.descrizione.trimmed().isEmpty())
        w.aggiungi(QStringLiteral("f.Descrizione") + kLike, ModelloContiene(c.descrizione.trimmed()));
    if (c.cliente > 0) w.aggiungi(QStringLiteral("f.Cliente = ?"), c.cliente);
    if (c.propri) w.aggiungi(QStringLiteral("f.Cliente = 0"));
    // A last day of 0 (or none) means the account has no end.
    const double oggi = std::floor(c.oggi);
    if (c.scaduti)
        w.aggiungi(QStringLiteral("f.Validita2 > 0 AND f.Validita2 < ?"), oggi);
    else
        w.aggiungi(QStringLiteral("(f.Validita2 IS NULL OR f.Validita2 = 0 OR f.Validita2 >= ?)"), oggi);
    w.chiudi(q);

    static const std::array<const char*, 10> colonne{"f.Codice",    "f.Descrizione", "f.Cliente",   "f.CodFidoG",
                                                     "f.CodFidoF",  "f.ObbligR1",    "f.ObbligRap", "f.Validita1",
                                                     "f.Validita2", "f.Massimale"};
    const int col = c.ordineColonna >= 0 && c.ordineColonna <= 9 ? c.ordineColonna : 0;
    q.sql += QStringLiteral(" ORDER BY ") + QLatin1String(colonne[size_t(col)]) + verso(c.discendente) +
             QStringLiteral(", f.Cliente ASC");
    return q;
}

std::unique_ptr<vk::db::Recordset> ApriEstrazione(const vk::db::Database& db, const Interrogazione& q) {
    return db.openSnapshot(q.sql, q.parametri);
}
