/*
 * Formats an account's period days and obligor lines as text, and cuts stored rows and codes back
 * into parts. Each day goes through giorno, which makes it exactly two characters, because
 * GiorniPeriodo splits a row by position. No state is kept between calls.
 */
#include "data/conti_debito.h"

#include "common/null_values.h"

#include <vector>

namespace {

QString giorno(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return QStringLiteral("  ");
    bool ok = false;
    const int n = t.toInt(&ok);
    // A number keeps its last two digits ("5" gives "05", "115" gives "15"); other text keeps its
    // first two characters, zero-filled on the left.
    return ok ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')).right(2) : t.left(2).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

QString RigaPeriodo(const QString& dal, const QString& al, const QString& il) { return giorno(dal) + giorno(al) + giorno(il); }

std::array<QString, 3> GiorniPeriodo(const QVariant& riga) {
    // Padded so that a short row still yields two-character days: "0115" gives "01", "15" and two
    // blanks.
    const QString t = (riga.isNull() ? QString() : riga.toString()).leftJustified(6, QLatin1Char(' '));
    return {t.mid(0, 2), t.mid(2, 2), t.mid(4, 2)};
}

std::array<QString, 2> PartiCodiceFido(const QVariant& codice) {
    const QString t = NullStringa(codice);
    return {t.left(4), t.mid(4, 1)};
}

QString RigaLuogoObbligato(const TipoClienteCorrente& cliente) {
    QString riga = cliente.CliCap.vuoto() ? QString() : cliente.CliCap.trimmed() + QLatin1Char(' ');
    riga += cliente.CliLocalita.trimmed();
    if (!cliente.CliProvincia.vuoto()) riga += QStringLiteral(" (") + cliente.CliProvincia.trimmed() + QLatin1Char(')');
    return riga;
}

RigheObbligato RigheObbligatoDaCliente(const TipoClienteCorrente& cliente) {
    const QString nome = cliente.CliRagsoc.trimmed(), esteso = cliente.CliRagsocEstesa.trimmed();
    const QString indirizzo = cliente.CliIndirizzo.trimmed(), luogo = RigaLuogoObbligato(cliente).trimmed();
    RigheObbligato esito;
    std::vector<QString> righe;
    if (!nome.isEmpty() && !esteso.isEmpty() && !indirizzo.isEmpty() && !luogo.isEmpty()) {
        const QString unite = nome + QLatin1Char(' ') + esteso;
        // The joining blank counts: 30 and 16 characters make 47 and fit, 30 and 17 do not.
        if (unite.size() <= kLarghezzaRigaObbligato) righe = {unite, indirizzo, luogo};
        else {
            righe = {nome, indirizzo, luogo};
            esito.tralasciata = esteso;
        }
    } else {
        // At least one is blank here, so at most three lines remain.
        for (const QString& r : {nome, esteso, indirizzo, luogo})
            if (!r.isEmpty()) righe.push_back(r);
    }
    for (size_t i = 0; i < righe.size() && i < 3; ++i) esito.righe[i] = righe[i];
    return esito;
}
