/*
 * Formats progressive numbers as zero-padded text, turns day, month and year text into date
 * serials, and decides what becomes of a typed counter, in independent functions that share no
 * state.
 */
#include "data/autorizzazioni_edi.h"

#include "common/date_serial.h"
#include "common/null_values.h"

#include <QDate>
#include <QRegularExpression>

QString TestoProgressivoSede(const QVariant& valore) {
    const auto n = int64_t(NullNumero(valore));
    return n == 0 ? QString() : QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString TestoProgressivoEdi(const QVariant& valore) {
    const QString t = NullStringa(valore, QStringLiteral("0"));
    static const QRegularExpression cifre(QStringLiteral("^\\s*\\d+\\s*$"));
    // Only all-digit text is padded: "7" becomes "07", while "A7" goes back unchanged.
    if (cifre.match(t).hasMatch()) return QStringLiteral("%1").arg(t.trimmed().toLongLong(), 2, 10, QLatin1Char('0'));
    return t;
}

double DataFileEdi(const QString& mese, const QString& giorno, int anno) {
    bool okM = false, okG = false;
    const int m = mese.trimmed().toInt(&okM);
    const int g = giorno.trimmed().toInt(&okG);
    if (!okM || !okG) return 0;
    const QDate d(anno, m, g);
    // Day 31 of month 2 gives 0, just like non-numeric text.
    return d.isValid() ? SerialeDaData(d) : 0;
}

std::optional<double> DataScadenza(const QString& giorno, const QString& mese, const QString& anno) {
    const QString g = giorno.trimmed(), m = mese.trimmed(), a = anno.trimmed();
    // Three blanks give 0, distinct from the nullopt for parts that form no date.
    if (g.isEmpty() && m.isEmpty() && a.isEmpty()) return 0.0;
    const auto d = LeggiPartiData(g, m, a);
    if (!d) return std::nullopt;
    return SerialeDaData(*d);
}

SceltaContatore DecidiContatore(int64_t mostrato, int64_t digitato, std::optional<int64_t> memorizzato) {
    // With 5 shown and 8 typed, a stored 8 gives Lascia, 6 gives Avanzato, and 5 or none gives
    // Scrivi; testing equality first keeps the stored 8 from counting as Avanzato.
    if (digitato == mostrato || (memorizzato && *memorizzato == digitato)) return SceltaContatore::Lascia;
    if (memorizzato && *memorizzato != mostrato) return SceltaContatore::Avanzato;
    return SceltaContatore::Scrivi;
}
