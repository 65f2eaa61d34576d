/*
 * Holds the rules and queries of the customs tariff: keys and rates, loading and writing a TARIC
 * row, the descriptions built up level by level from TARICDES, and the searches by code or word.
 * The pure rules come first and touch no table. A rate is split on loading into a plain value and
 * a special one, and AliquotaDaScrivere joins them again before ScriviTariffa. Descriptions can be
 * kept in a MemoriaDescrizioni, which LeggiDescrizioniSotto fills for all codes under some digits
 * so that later look-ups need no query.
 */
#include "data/tariffa_doganale.h"

#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "data/consulta_preparata.h"
#include "data/estrazioni_ricerca.h"
#include "data/menzioni.h"
#include "data/stato_dati.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/statement.h"
#include "platform/db/workspace.h"

#include <QDate>
#include <cmath>

namespace {

// Longest description line, in characters, that RigaDescrizioneTariffa returns.
constexpr int kRigaDescrizione = 43;

// The validity a row without dates gets.
double inizioPredefinito() { return SerialeDaData(QDate(2007, 1, 1)); }
double scadenzaPredefinita() { return SerialeDaData(QDate(2099, 12, 31)); }

// The queries below go through ConsultaPreparata, which is not given this database. The test makes
// a closed one fail here with error 3420.
void richiediAperto(const vk::db::Database& db) {
    if (!db.isOpen()) throw vk::db::DbError(3420, QStringLiteral("Object invalid or no longer set."));
}

// Reads a query forward on the default workspace's connection, prepared once;
// `riga` returns false to stop. The statement is reset at once afterwards, so
// the read holds no lock.
QString campo(const vk::db::Recordset& rs, const char* colonna) { return NullStringa(rs.field(QLatin1String(colonna))); }

}  // namespace

// ---- Pure rules ----------------------------------------------------------------

QString ChiaveTariffa(const QString& codice) { return codice.trimmed().left(10).leftJustified(10, QLatin1Char('0')); }

// These two values are markers, not percentages, so loading keeps them out of the rate itself.
bool AliquotaSpeciale(double aliquota) { return aliquota == 8888 || aliquota == 9999; }

// A stored 20 stands for the rate in force when one is given: with 22 in force, 20 loads as 22,
// and with 0 it stays 20. Other values go on unchanged to the test for special rates.
double IvaCaricata(double iva, double aliquotaInVigore, double& speciale) {
    if (iva == 20 && aliquotaInVigore > 0) iva = aliquotaInVigore;
    return DazioCaricato(iva, speciale);
}

// A stored 8888 returns 0 and puts 8888 in speciale; a stored 5 returns 5 and leaves speciale
// untouched, so the caller must clear it beforehand.
double DazioCaricato(double dazio, double& speciale) {
    if (!AliquotaSpeciale(dazio)) return dazio;
    speciale = dazio;
    return 0;
}

// Undoes the split made on loading. Typed 0 with special 9999 writes 9999, while typed 5 writes 5
// and the special value is given up.
double AliquotaDaScrivere(double digitata, double speciale) { return digitata == 0 && speciale > 0 ? speciale : digitata; }

QString RigaDescrizioneTariffa(const QString& testo) {
    QString riga = TogliSpaziDestra(testo);
    riga.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Trimmed a second time because the cut at 43 may fall just after a blank.
    return TogliSpaziDestra(riga.left(kRigaDescrizione));
}

// Puts each row on a line of its own, the last one included, so the text ends with a line break.
QString TestoGerarchico(const QStringList& righe) {
    QString testo;
    for (const QString& r : righe) testo += r.trimmed() + QLatin1Char('\n');
    // One pass from the left: three blanks become two.
    return testo.replace(QStringLiteral("  "), QStringLiteral(" "));
}

// The same rows run together on one line; a blank follows each, the last included.
QString TestoComposto(const QStringList& righe) {
    QString testo;
    for (const QString& r : righe) testo += r.trimmed() + QLatin1Char(' ');
    return testo;
}

// Gives the first word together with the blank after it: "olio di oliva" becomes "olio ", which
// then matches only where a blank follows, while "olio" alone stays as typed. Text under four
// characters gives an empty string. Apostrophes are turned into double quotes before the search.
QString ParolaRicercaTariffa(const QString& testo) {
    if (TogliSpaziDestra(testo).size() < 4) return QString();
    QString parola = testo;
    parola.replace(QLatin1Char('\''), QLatin1Char('"'));
    // Starts at the second character, so a blank in first place does not end the word.
    const qsizetype blank = parola.indexOf(QLatin1Char(' '), 1);
    if (blank >= 1) parola = parola.left(blank + 1);
    return parola;
}

// "1234567890" shows as "12345678 90". A code of eight characters or fewer is padded with blanks
// to ten, so the cells keep a width that CodiceDaGriglia can cut.
QString CodiceInGriglia(const QString& codice) {
    const QString c = codice.trimmed();
    if (c.size() > 8) return c.left(8) + QLatin1Char(' ') + c.right(2);
    return codice.leftJustified(10, QLatin1Char(' '));
}

// Takes the first eight characters and the last two, passing over the blank between: "12345678 90"
// gives "1234567890", or "1234567800" for an export. A cell with fewer than eight characters gives
// an empty code.
QString CodiceDaGriglia(const QString& cella, bool esportazione) {
    if (cella.trimmed().size() < 8) return QString();
    return cella.left(8) + (esportazione ? QStringLiteral("00") : cella.right(2));
}

// ---- Tables ------------------------------------------------------------------------

TariffaCaricata CaricaTariffa(vk::db::Recordset& taric, const QString& parte8, const QString& parte2, bool esportazione,
                              double aliquotaInVigore) {
    TariffaCaricata esito;
    TipoRecTaric& r = esito.rec;
    r.Usata = QStringLiteral(" ");
    AliquoteSpeciali& speciali = esito.speciali;

    // The key is filled with zeros on the right to ten characters: "12345678" with an empty second
    // part seeks "1234567800".
    const QString chiave = ChiaveTariffa(parte8.trimmed() + parte2.trimmed());
    taric.seek(QStringLiteral("="), {chiave});
    // Without a row the result goes back with trovata not set and Usata holding one blank.
    if (taric.noMatch()) return esito;
    // A column that cannot be read leaves its field as cleared.
    const auto leggi = [](const std::function<void()>& passo) {
        try {
            passo();
        } catch (const vk::db::DbError&) {
        }
    };
    // Each column is read in its own step, so one that fails does not keep the following ones from
    // loading. The row still counts as found.
    leggi([&] { r.CODICE = taric.field(QStringLiteral("CODICE")).toString(); });
    leggi([&] { r.Descrizione = campo(taric, "Descrizione"); });
    leggi([&] { r.DESCRIZIONE2 = campo(taric, "DESCRIZIONE2"); });
    leggi([&] { r.DESCRIZIONE3 = campo(taric, "DESCRIZIONE3"); });
    // SMENZIONIIM carries the mentions of either direction: for an export it is filled from
    // SMENZIONIEX. ScriviTariffa makes the same choice, so both calls need the same esportazione.
    leggi([&] { r.SMENZIONIIM = campo(taric, esportazione ? "SMENZIONIEX" : "SMENZIONIIM"); });
    leggi([&] { r.UNISUPPL = campo(taric, "UNISUPPL"); });
    leggi([&] { r.IVA = IvaCaricata(NullNumero(taric.field(QStringLiteral("IVA"))), aliquotaInVigore, speciali.IvaSpeciale); });
    leggi([&] { r.DAZIO = DazioCaricato(NullNumero(taric.field(QStringLiteral("DAZIO"))), speciali.DazioSpeciale); });
    leggi([&] { r.DOCUM1S = campo(taric, "DOCUM1S"); });
    leggi([&] { r.DOCUM1N = campo(taric, "DOCUM1N"); });
    leggi([&] { r.DOCUM2S = campo(taric, "DOCUM2S"); });
    leggi([&] { r.DOCUM2N = campo(taric, "DOCUM2N"); });
    leggi([&] {
        // The floor drops any time of day. A date of 0 counts as missing and takes the default,
        // here and for the expiry below.
        const double inizio = std::floor(NullNumero(taric.field(QStringLiteral("Inizio"))));
        r.Inizio = inizio == 0 ? inizioPredefinito() : inizio;
    });
    leggi([&] {
        const double scadenza = std::floor(NullNumero(taric.field(QStringLiteral("Scadenza"))));
        r.Scadenza = scadenza == 0 ? scadenzaPredefinita() : scadenza;
    });
    leggi([&] { r.Usata = campo(taric, "Usata").left(1); });
    esito.trovata = true;
    return esito;
}

// Sets the fields of the current record and nothing more: preparing the record and saving it are
// left to the caller. Rates are written as they stand in rec, so a special one has to be put back
// with AliquotaDaScrivere first.
void ScriviTariffa(vk::db::Recordset& taric, const TipoRecTaric& rec, const std::array<QString, 4>& documenti,
                   bool esportazione, const QString& codiceNuovo) {
    // An empty new code leaves the row's key alone, as when an existing row is changed.
    if (!codiceNuovo.isEmpty()) taric.setField(QStringLiteral("CODICE"), codiceNuovo);
    taric.setField(QStringLiteral("Descrizione"), TogliSpaziDestra(rec.Descrizione));
    taric.setField(QStringLiteral("DESCRIZIONE2"), TogliSpaziDestra(rec.DESCRIZIONE2));
    taric.setField(QStringLiteral("DESCRIZIONE3"), TogliSpaziDestra(rec.DESCRIZIONE3));
    // Two blanks when no unit is chosen, as the readers expect it.
    taric.setField(QStringLiteral("UNISUPPL"), rec.UNISUPPL.testo());
    taric.setField(QStringLiteral("IVA"), rec.IVA);
    taric.setField(QStringLiteral("DAZIO"), rec.DAZIO);
    taric.setField(esportazione ? QStringLiteral("SMENZIONIEX") : QStringLiteral("SMENZIONIIM"), TogliSpaziDestra(rec.SMENZIONIIM));
    // The order must match the array of documents: symbol column then number column of the first
    // pair, then of the second.
    static const char* const kDocumenti[] = {"DOCUM1S", "DOCUM1N", "DOCUM2S", "DOCUM2N"};
    for (size_t i = 0; i < documenti.size(); ++i) taric.setField(QLatin1String(kDocumenti[i]), documenti[i].trimmed());
    taric.setField(QStringLiteral("Inizio"), std::floor(rec.Inizio));
    taric.setField(QStringLiteral("Scadenza"), std::floor(rec.Scadenza));
}

// No value means either that no row was found or that the read failed; the caller cannot tell them
// apart. The inner join also leaves out a tariff row whose unit is not in UNISUPPL.
std::optional<DatiFiscaliTariffa> LeggiDatiFiscali(const vk::db::Database& db, const QString& codice) {
    std::optional<DatiFiscaliTariffa> dati;
    try {
        richiediAperto(db);
        ConsultaPreparata(QStringLiteral("SELECT TARIC.IVAX, TARIC.DAZIOX, UNISUPPL.Descrizione FROM TARIC "
                                         "INNER JOIN UNISUPPL ON TARIC.UNISUPPL = UNISUPPL.CODICE WHERE TARIC.CODICE = ? LIMIT 1"),
                          {ChiaveTariffa(codice)}, [&dati](const vk::db::Statement& st) {
                              // The order of the structure differs from that of the query: unit
                              // description first, then IVAX and DAZIOX.
                              dati = DatiFiscaliTariffa{NullStringa(st.value(2)), NullStringa(st.value(0)), NullStringa(st.value(1))};
                          });
    } catch (const vk::db::DbError&) {
        return std::nullopt;
    }
    return dati;
}

// Gathers the rows of each leading part of the code, from two characters up: "0101" takes "01",
// "010" and "0101". Parts already in the memory are not queried again; without a memory a local
// one serves for this call.
QStringList RigheDescrizioneTariffa(const vk::db::Database& db, const QString& codice, MemoriaDescrizioni* memoria) {
    richiediAperto(db);
    const QString c = codice.trimmed();
    MemoriaDescrizioni locale;
    std::map<QString, QStringList>& letti = memoria ? memoria->righe : locale.righe;
    const QString sotto = memoria ? memoria->sottoLetti : QString();
    QVariantList mancanti;
    for (int n = 2; n <= c.size(); ++n) {
        const QString parte = c.left(n);
        // A part that begins with sottoLetti was covered by LeggiDescrizioniSotto, so if it is not
        // in the memory it has no rows and need not be asked for.
        if (!letti.count(parte) && (sotto.isEmpty() || !parte.startsWith(sotto))) mancanti << parte;
    }
    if (!mancanti.isEmpty()) {
        // One query for every part not read yet.
        std::map<QString, QStringList> nuovi;
        // Makes an empty entry for every part asked, so that a part without rows is remembered as
        // read too.
        for (const QVariant& p : mancanti) nuovi[p.toString()];
        ConsultaPreparata(QStringLiteral("SELECT CODICE, Descrizione FROM TARICDES WHERE CODICE IN (%1) AND progr >= 0 "
                                         "ORDER BY CODICE, progr")
                              .arg(QStringList(mancanti.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                          mancanti, [&nuovi](const vk::db::Statement& st) {
                              const auto it = nuovi.find(st.value(0).toString());
                              if (it != nuovi.end()) it->second << st.value(1).toString();
                          });
        // Merged after the query has finished: if it throws, the memory does not take in half-read
        // parts.
        letti.merge(nuovi);
    }
    return RigheInMemoria(memoria ? *memoria : locale, c);
}

// Reads at once all parts that begin with the digits, then the shorter ones above them. Rows are
// appended, so the memory passed should not already hold these parts.
void LeggiDescrizioniSotto(const vk::db::Database& db, const QString& inizio, MemoriaDescrizioni& memoria) {
    richiediAperto(db);
    const QString c = inizio.trimmed();
    if (c.isEmpty()) return;
    ConsultaPreparata(QStringLiteral("SELECT CODICE, Descrizione FROM TARICDES WHERE CODICE LIKE ? ESCAPE '\\' AND progr >= 0 "
                                     "ORDER BY CODICE, progr"),
                      {ModelloInizia(c)}, [&memoria, &c](const vk::db::Statement& st) {
                          // The pattern's letter case aside, only the parts that begin with the digits exactly.
                          const QString parte = st.value(0).toString();
                          if (parte.startsWith(c)) memoria.righe[parte] << st.value(1).toString();
                      });
    // Set before the call below so that it skips the digits themselves, just read: for "0101" it
    // asks only for "01" and "010".
    memoria.sottoLetti = c;
    try {
        // The chapter and the headings above the digits typed.
        RigheDescrizioneTariffa(db, c, &memoria);
    } catch (const vk::db::DbError&) {
        // The parts above are not complete, so the mark is removed and MemoriaCompleta answers no.
        memoria.sottoLetti.clear();
        throw;
    }
}

// True when the code begins with the digits read in advance, so RigheInMemoria alone can give its
// description.
bool MemoriaCompleta(const MemoriaDescrizioni& memoria, const QString& codice) {
    return !memoria.sottoLetti.isEmpty() && QStringView(codice).trimmed().startsWith(memoria.sottoLetti);
}

QStringList RigheInMemoria(const MemoriaDescrizioni& memoria, const QString& codice) {
    const QString c = codice.trimmed();
    QStringList righe;
    // From the shortest part to the whole code, which puts the general headings before the detail.
    // Parts without an entry are passed over.
    for (int n = 2; n <= c.size(); ++n)
        if (const auto it = memoria.righe.find(c.left(n)); it != memoria.righe.end()) righe += it->second;
    return righe;
}

QStringList ElencoUnitaSupplementari(const vk::db::Database& db) {
    richiediAperto(db);
    QStringList righe;
    // The condition leaves out the blank code that stands for no unit.
    ConsultaPreparata(QStringLiteral("SELECT CODICE, Descrizione FROM UNISUPPL WHERE CODICE > ' ' ORDER BY CODICE"), {},
                      [&righe](const vk::db::Statement& st) {
                          righe << st.value(0).toString() + QLatin1Char(' ') + st.value(1).toString();
                      });
    return righe;
}

QStringList ElencoMenzioniTariffa(const vk::db::Database& db) {
    richiediAperto(db);
    auto rs = db.openTable(QStringLiteral("TabellaMenzioni"));
    rs->setIndex(QStringLiteral("primaria"));
    QStringList righe;
    rs->seek(QStringLiteral(">"), {stato::impostazioni.Spazio});
    for (; !rs->noMatch() && !rs->eof(); rs->moveNext()) {
        // The code is set to ten characters so that the texts after the dash line up.
        righe << TestoFisso(rs->field(QStringLiteral("MenzCodice")).toString(), 10) + QStringLiteral(" - ") + TestoRigheMenzione(*rs);
    }
    rs->close();
    return righe;
}

void CercaTariffaPerCodice(const QString& codice, bool esportazione, bool tutte,
                           const std::function<bool(const RigaRicercaTariffa&)>& riga) {
    const QString c = codice.trimmed();
    // An export code is compared on eight digits, since its last two are always 00 here; an import
    // code on all ten.
    const int lunghezzaCampo = esportazione ? 8 : 10;
    QString condizione;
    QVariant valore;
    if (c.size() < lunghezzaCampo) {
        condizione = QStringLiteral("TARIC.CODICE LIKE ? ESCAPE '\\'");
        // For an export the pattern's closing wildcard is taken off and "%00" put in its place:
        // "0101" searches "0101%00", which leaves out codes with other endings.
        valore = esportazione ? ModelloInizia(c).chopped(1) + QStringLiteral("%00") : ModelloInizia(c);
    } else {
        condizione = QStringLiteral("TARIC.CODICE = ?");
        valore = esportazione ? c + QStringLiteral("00") : c;
    }
    // Unless all rows are asked for, the search keeps to those marked 'T' in Usata.
    if (!tutte) condizione += QStringLiteral(" AND TARIC.Usata = 'T'");
    ConsultaPreparataFinche(QStringLiteral("SELECT TARIC.CODICE, TARIC.IVAX, TARIC.DAZIOX, UNISUPPL.Descrizione AS IIuni FROM TARIC "
                               "INNER JOIN UNISUPPL ON TARIC.UNISUPPL = UNISUPPL.CODICE WHERE %1 ORDER BY TARIC.CODICE")
                    .arg(condizione),
                {valore}, [&riga](const vk::db::Statement& st) {
                    // The callback's answer is passed on, and false stops the reading. The rates
                    // and the unit go as variants, so a null reaches the caller as a null.
                    return riga(RigaRicercaTariffa{st.value(0).toString(), st.value(1), st.value(2), st.value(3)});
                });
}

// Looks for the word anywhere in a description row. A code comes back once for each of its rows
// that matches, so the caller may see it several times in succession.
void CercaTariffaPerDescrizione(const QString& parola,
                                const std::function<bool(const QString& codice, const QVariant& descrizione)>& riga) {
    ConsultaPreparataFinche(QStringLiteral("SELECT CODICE, Descrizione FROM TARICDES WHERE Descrizione LIKE ? ESCAPE '\\' ORDER BY CODICE, progr"),
                {ModelloContiene(parola)},
                [&riga](const vk::db::Statement& st) { return riga(st.value(0).toString(), st.value(1)); });
}
