#pragma once
// The company's customs EDI authorisations (TabellaAutorizzEDI of
// tabdog.mdb) as their maintenance screen shows and writes them. Each row
// carries the box-7 reference counters that the first real print of a
// declaration advances, so the screen writes a counter only under the rule
// of DecidiContatore.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

// The office's progressive as shown: three digits, empty for 0.
QString TestoProgressivoSede(const QVariant& valore);
// An EDI file progressive as shown: "00" for null or blank, a number in two
// digits ("7" gives "07"), any other text as stored ("F1").
QString TestoProgressivoEdi(const QVariant& valore);
// The date of the last EDI file of a kind: the month and day typed, in the
// year given; 0 when they make no valid date.
double DataFileEdi(const QString& mese, const QString& giorno, int anno);

// The expiry from its day, month and year fields: 0 when all three are
// blank; nothing when they make no valid date ("31/02/2014", a part
// missing, a year of one or three digits). A year of two digits is
// completed as every two-digit year is (00-29 this century).
std::optional<double> DataScadenza(const QString& giorno, const QString& mese, const QString& anno);

// What CONFERMA does with a box-7 counter. The print numbering advances a
// counter at any time, on any workstation, so a counter is written only
// when the operator changed it, and then only when the stored value is
// still the one the screen showed: otherwise a number already given would
// be given again.
enum class SceltaContatore {
    Lascia,    // not changed (or already the value typed): the stored value stays
    Scrivi,    // changed, and the stored value is still the one shown (or there is no row yet)
    Avanzato,  // changed, but the stored value moved meanwhile: refuse, show it
};
SceltaContatore DecidiContatore(int64_t mostrato, int64_t digitato, std::optional<int64_t> memorizzato);
// The highest value a counter takes.
inline constexpr int64_t kMassimoContatore = 999999;
