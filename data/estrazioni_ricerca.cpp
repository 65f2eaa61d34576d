#include "data/estrazioni_ricerca.h"

#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "platform/db/workspace.h"

#include <QMutex>
#include <QSet>
#include <QStringList>
#include <algorithm>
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
    // The same on a key column that compares without regard to letter case
    // and has an index.
    void iniziaSuIndice(const QString& colonna, const QString& testo) { parti_ << IniziaSuIndice(colonna, testo, parametri_); }
    void aggiungi(const QString& condizione, const QVariant& valore = QVariant()) {
        parti_ << condizione;
        if (valore.isValid()) parametri_ << valore;
    }
    void aggiungi(const QString& condizione, const QVariantList& valori) {
        parti_ << condizione;
        parametri_ += valori;
    }
    bool vuote() const { return parti_.isEmpty(); }
    QString unite() const { return parti_.join(QStringLiteral(" AND ")); }
    const QVariantList& valori() const { return parametri_; }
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

QString OltreIlPrefisso(const QString& prefisso) {
    // Both engines fold only A to Z when they compare such a column, and
    // compare what they fold by code point: so the bound is the folded
    // prefix with its last character one higher. Folding the bound again
    // can only raise it, never bring it below a match.
    QList<uint> punti = prefisso.toUcs4();
    for (uint& c : punti)
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    while (!punti.isEmpty()) {
        uint c = punti.takeLast() + 1;
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xE000;
        if (c <= 0x10FFFF) {
            punti << c;
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(punti.constData()), punti.size());
        }
    }
    return QString();
}

QString IniziaSuIndice(const QString& colonna, const QString& testo, QVariantList& valori) {
    valori << ModelloInizia(testo) << testo;
    QString condizione = colonna + kLike + QStringLiteral(" AND ") + colonna + QStringLiteral(" >= ?");
    if (const QString fine = OltreIlPrefisso(testo); !fine.isEmpty()) {
        condizione += QStringLiteral(" AND ") + colonna + QStringLiteral(" < ?");
        valori << fine;
    }
    return condizione;
}

Interrogazione InterrogazioneClienti(const CriteriClienti& c) {
    Interrogazione q;
    // The columns in the order of ColonneClienti.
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
    // The columns in the order of ColonnePorti.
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
    // The client's name comes with the account, read in the same pass. The
    // columns in the order of ColonneConti.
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
        w.aggiungi(QStringLiteral("f.Validita2 > CAST(0 AS DOUBLE PRECISION) AND f.Validita2 < ?"), oggi);
    else
        w.aggiungi(QStringLiteral("(f.Validita2 IS NULL OR f.Validita2 = CAST(0 AS DOUBLE PRECISION) OR f.Validita2 >= ?)"), oggi);
    w.chiudi(q);

    static const std::array<const char*, 10> colonne{"f.Codice",    "f.Descrizione", "f.Cliente",   "f.CodFidoG",
                                                     "f.CodFidoF",  "f.ObbligR1",    "f.ObbligRap", "f.Validita1",
                                                     "f.Validita2", "f.Massimale"};
    const int col = c.ordineColonna >= 0 && c.ordineColonna <= 9 ? c.ordineColonna : 0;
    q.sql += QStringLiteral(" ORDER BY ") + QLatin1String(colonne[size_t(col)]) + verso(c.discendente) +
             QStringLiteral(", f.Cliente ASC");
    return q;
}

namespace {

// The sort expressions of each column of the declaration grid; column 0 and
// 9 sort by the key alone. The article's and the
// outcome's columns are named by their place in the result, where SQLite
// no longer knows their letter case rule: they are given it again.
const std::array<QStringList, 18>& ordiniBolle(bool esportazione) {
    static const auto costruisci = [](const QString& nazione) {
        return std::array<QStringList, 18>{
            QStringList{},
            {QStringLiteral("b.Bol02SpeditorePiva")},
            {QStringLiteral("b.Bol02Speditore1")},
            {QStringLiteral("b.BolDataDichiarazione")},
            {QStringLiteral("b.BolDataAccettazione")},
            {QStringLiteral("b.Bol01Formulario")},
            {QStringLiteral("b.BolSezioneDoganale")},
            {nazione},
            {QStringLiteral("b.BolSeriePS"), QStringLiteral("b.BolNumeroPS")},
            {},
            {QStringLiteral("Bol33Taric8 COLLATE NOCASE")},
            {QStringLiteral("b.Bol14DichiarantePiva")},
            {QStringLiteral("b.Bol08Destinatario1")},
            {QStringLiteral("b.Bol07numero")},
            {QStringLiteral("BolEdiEsitoNum")},
            {QStringLiteral("BolEdiSvincoloCod COLLATE NOCASE")},
            {QStringLiteral("BolEdiMRN COLLATE NOCASE")},
            {QStringLiteral("b.Bol05Articoli")}};
    };
    static const auto importazione = costruisci(QStringLiteral("b.Bol15CasellaA"));
    static const auto esportazioneOrdini = costruisci(QStringLiteral("b.Bol17CasellaA"));
    return esportazione ? esportazioneOrdini : importazione;
}

QString codiceAddizionale(const QString& testo) {
    return QStringLiteral("%1").arg(qint64(ValoreNumerico(testo).value_or(0)), 4, 10, QLatin1Char('0'));
}

}  // namespace

namespace {

// The declaration search in its three parts: what each row shows, which
// rows (FROM and WHERE), and their order.
struct ParteBolle {
    QString sql;
    QVariantList parametri;
};

// The columns of the first article, which a declaration's row shows.
constexpr const char* kColonnePrimoArticolo[] = {"Bol32Articolo", "Bol33Taric8", "Bol33Taric2"};

// The columns of the latest outcome, which a declaration's row shows.
constexpr const char* kColonneEsito[] = {"BolEdiEsitoNum", "BolEdiSvincoloCod", "BolEdiMRN"};

// Column `colonna` of the latest outcome of declaration `b`: of the outcome
// that came last, missing where none came.
QString esitoUltimo(const char* colonna) {
    return QStringLiteral("(SELECT x.%1 FROM BollaEsito AS x WHERE x.BolBaseRif = b.BolKey ORDER BY x.rowid DESC LIMIT 1)")
        .arg(QLatin1String(colonna));
}

// With `primoUnito`, the first article's columns are those of the join `u`
// (see righeBolle).
ParteBolle colonneBolle(const CriteriBolle& c, const Condizioni& prova, bool primoUnito = false) {
    const QString provaArticolo = prova.vuote() ? QString() : QStringLiteral(" AND ") + prova.unite();
    ParteBolle q;
    q.sql = QStringLiteral("SELECT ");
    if (primoUnito) {
        for (const char* colonna : kColonnePrimoArticolo) q.sql += QStringLiteral("u.%1 AS %1, ").arg(QLatin1String(colonna));
    } else if (c.dettaglioArticoli) {
        q.sql += QStringLiteral("a.Bol32Articolo AS Bol32Articolo, a.Bol33Taric8 AS Bol33Taric8, a.Bol33Taric2 AS Bol33Taric2, ");
    } else {
        // One row per declaration shows its first article that meets the
        // article conditions, looked up for each declaration listed (by the
        // article key), so that no plan reads the articles of the others.
        for (const char* colonna : kColonnePrimoArticolo) {
            q.sql += QStringLiteral("(SELECT p.%1 FROM ModelloArticoli AS p WHERE p.BolBaseRif = b.BolKey%2 "
                                    "ORDER BY p.Bol32Articolo LIMIT 1) AS %1, ")
                         .arg(QLatin1String(colonna), provaArticolo);
            q.parametri += prova.valori();
        }
    }
    q.sql += QStringLiteral(
        "b.BolKey AS BolKey, b.BolSezioneDoganale AS BolSezioneDoganale, b.Bol07Autorizzazione AS Bol07Autorizzazione, "
        "b.Bol07numero AS Bol07numero, b.Bol07CIN AS Bol07CIN, b.Bol14DichiarantePiva AS Bol14DichiarantePiva, "
        "b.Bol02SpeditorePiva AS Bol02SpeditorePiva, b.Bol02Speditore1 AS Bol02Speditore1, "
        "b.BolDataAccettazione AS BolDataAccettazione, b.BolCumulativa AS BolCumulativa, "
        "b.BolDataDichiarazione AS BolDataDichiarazione, b.Bol01Formulario AS Bol01Formulario, "
        "b.Bol01Dichiarazione AS Bol01Dichiarazione, b.Bol01Transito AS Bol01Transito, b.BolDichiarante AS BolDichiarante, "
        "b.Bol15CasellaA AS Bol15CasellaA, b.Bol17CasellaA AS Bol17CasellaA, b.Bol05Articoli AS Bol05Articoli, "
        "b.Bol08Destinatario1 AS Bol08Destinatario1, b.BolSpReparto AS BolSpReparto, b.BolSpPrefisso AS BolSpPrefisso, "
        "b.BolSpPratica AS BolSpPratica, b.BolSeriePS AS BolSeriePS, b.BolNumeroPS AS BolNumeroPS, b.BolDataPS AS BolDataPS");
    // The latest outcome of each declaration, or none: a declaration is
    // listed whether or not an outcome has come, and once however many did.
    for (const char* colonna : kColonneEsito) q.sql += QStringLiteral(", %1 AS %2").arg(esitoUltimo(colonna), QLatin1String(colonna));
    return q;
}

// The article conditions on a table alias: as a test of the articles of
// one declaration, or (`conIndice`) finding the articles, the tariff code
// through its index.
Condizioni condizioniArticolo(const CriteriBolle& c, const QString& alias, bool conIndice) {
    Condizioni g;
    const QString taric = c.taric.trimmed();
    if (!taric.isEmpty() && conIndice) g.iniziaSuIndice(alias + QStringLiteral(".Bol33Taric8"), taric);
    if (!taric.isEmpty() && !conIndice) g.inizia(alias + QStringLiteral(".Bol33Taric8"), taric);
    if (!c.addizionale1.trimmed().isEmpty())
        g.aggiungi(alias + QStringLiteral(".Bol33Addizionale1 = ?"), codiceAddizionale(c.addizionale1));
    if (!c.addizionale2.trimmed().isEmpty())
        g.aggiungi(alias + QStringLiteral(".Bol33Addizionale2 = ?"), codiceAddizionale(c.addizionale2));
    return g;
}

// The rows of the search; with `articoliAlPiu`, the list of declarations
// that the article conditions find is made of that many articles at most
// (a list is made whole before the first row is read). With `primoUnito`
// (the server's dialect, one row per declaration), each declaration's first
// article is joined as `u` and its being there is the test of the articles:
// one look-up per declaration where the first article's column and the
// test would make two, and no hash of every article. With `fuori`, the test
// of each declaration's articles is not among the rows' conditions: it is
// added to `fuori`, on the rows wrapped as `q`. With `unaAllaVolta`, as in a
// slice, each declaration's articles are tested on their own when they are
// tested declaration by declaration: for rows walked in an order and
// stopped at a page.
ParteBolle righeBolle(const CriteriBolle& c, const Condizioni& prova, const FettaBolle* fetta = nullptr, int articoliAlPiu = 0,
                      bool primoUnito = false, Condizioni* fuori = nullptr, bool unaAllaVolta = false) {
    ParteBolle q;
    QVariantList valoriUnito;
    // A slice of places is read by its places whatever the criteria: found
    // through a criterion's index, each slice would walk all of that
    // criterion's rows (or build its list of articles again) to keep the
    // few among its places. The headers are read in the slice, each
    // declaration's articles looked up by its key; so too, in the list's
    // order, where the article conditions find many articles.
    const bool perDichiarazione = fetta || c.articoliMolti;
    const QString fineProva = fetta || unaAllaVolta ? QStringLiteral(" LIMIT 1 OFFSET 0)") : QStringLiteral(")");
    if (perDichiarazione) {
        q.sql = fetta ? QStringLiteral(" FROM ModelloBase AS b NOT INDEXED") : QStringLiteral(" FROM ModelloBase AS b");
        if (c.dettaglioArticoli) q.sql += QStringLiteral(" CROSS JOIN ModelloArticoli AS a");
    } else {
        q.sql = QStringLiteral(" FROM ModelloBase AS b");
        if (c.dettaglioArticoli) q.sql += QStringLiteral(" JOIN ModelloArticoli AS a ON a.BolBaseRif = b.BolKey");
    }

    if (primoUnito) {
        // The first article that the article conditions let through, as the
        // row's own look-up orders them; without conditions, the first with
        // a number, which is the first of all wherever the test of the
        // articles (an article with a number) holds.
        const QString provaArticolo = prova.vuote() ? QStringLiteral(" AND p.Bol32Articolo IS NOT NULL")
                                                    : QStringLiteral(" AND ") + prova.unite();
        q.sql += QStringLiteral(" CROSS JOIN LATERAL (SELECT p.Bol32Articolo AS Bol32Articolo, p.Bol33Taric8 AS Bol33Taric8, "
                                "p.Bol33Taric2 AS Bol33Taric2 FROM ModelloArticoli AS p WHERE p.BolBaseRif = b.BolKey") +
                 provaArticolo + QStringLiteral(" ORDER BY p.Bol32Articolo LIMIT 1) AS u");
        valoriUnito = prova.valori();
    }

    // The criteria on the declaration's own columns: an exporter, a
    // register (with its numbers) or a register date is found through its
    // index.
    Condizioni w;
    w.aggiungi(QStringLiteral("b.BolDataDichiarazione >= CAST(0 AS DOUBLE PRECISION)"));
    if (fetta) w.aggiungi(QStringLiteral("b.rowid >= ? AND b.rowid <= ?"), QVariantList{fetta->da, fetta->finoA});
    if (perDichiarazione && c.dettaglioArticoli) w.aggiungi(QStringLiteral("a.BolBaseRif = b.BolKey"));
    auto uguale = [&w](const char* colonna, const QString& testo) {
        if (!testo.trimmed().isEmpty()) w.aggiungi(QLatin1String(colonna) + QStringLiteral(" = ?"), testo.trimmed());
    };
    if (!c.esportatore.trimmed().isEmpty()) w.iniziaSuIndice(QStringLiteral("b.Bol02SpeditorePiva"), c.esportatore.trimmed());
    uguale("b.Bol01Formulario", c.formulario);
    uguale("b.Bol01Dichiarazione", c.dichiarazione);
    uguale("b.Bol01Transito", c.transito);
    uguale("b.BolSezioneDoganale", c.dogana);
    uguale(c.esportazione ? "b.Bol17CasellaA" : "b.Bol15CasellaA", c.nazione);
    if (!c.registro.trimmed().isEmpty()) w.iniziaSuIndice(QStringLiteral("b.BolSeriePS"), c.registro.trimmed());
    if (c.numeroDa > 0 || c.numeroA > 0) {
        const int32_t a = c.numeroDa > 0 && c.numeroA == 0 ? 9999999 : c.numeroA;
        w.aggiungi(QStringLiteral("b.BolNumeroPS BETWEEN ? AND ?"), QVariantList{c.numeroDa, a});
    }
    if (std::floor(c.dataDa) > 0) {
        // Whole days: a stored time of day stays inside its day.
        const double a = std::floor(c.dataA) > 0 ? std::floor(c.dataA) : std::floor(c.oggi);
        w.aggiungi(QStringLiteral("b.BolDataPS >= ? AND b.BolDataPS < ?"), QVariantList{std::floor(c.dataDa), a + 1});
    }

    // The article conditions pick the declarations (and, article by
    // article, the rows): the tariff code's index finds the articles.
    Condizioni& articoli = fuori && !primoUnito && !c.dettaglioArticoli ? *fuori : w;
    const QString chiave = &articoli == &w ? QStringLiteral("b.BolKey") : QStringLiteral("q.BolKey");
    if (primoUnito) {
        // Tested by the join.
    } else if (c.dettaglioArticoli) {
        const Condizioni g = condizioniArticolo(c, QStringLiteral("a"), !perDichiarazione);
        if (!g.vuote()) w.aggiungi(g.unite(), g.valori());
    } else if (!prova.vuote() && perDichiarazione) {
        const Condizioni g = condizioniArticolo(c, QStringLiteral("t"), false);
        // In a slice, the server would otherwise join the slice's
        // declarations with every article the conditions find, hashed anew
        // for each slice: an offset keeps the test one of each declaration's
        // articles, found by its key.
        articoli.aggiungi(QStringLiteral("EXISTS (SELECT 1 FROM ModelloArticoli AS t WHERE t.BolBaseRif = ") + chiave +
                              QStringLiteral(" AND ") + g.unite() + fineProva,
                          g.valori());
    } else if (!prova.vuote()) {
        const Condizioni g = condizioniArticolo(c, QStringLiteral("t"), true);
        QVariantList valori = g.valori();
        if (articoliAlPiu > 0) valori << articoliAlPiu;
        articoli.aggiungi(chiave + QStringLiteral(" IN (SELECT t.BolBaseRif FROM ModelloArticoli AS t WHERE ") + g.unite() +
                              (articoliAlPiu > 0 ? QStringLiteral(" LIMIT ?)") : QStringLiteral(")")),
                          valori);
    } else {
        // A declaration without articles (numbered ones) is not listed. A
        // test of existence, which the server can make once for every
        // declaration of a count rather than declaration by declaration;
        // in a slice, declaration by declaration (see above).
        articoli.aggiungi(QStringLiteral("EXISTS (SELECT 1 FROM ModelloArticoli AS t WHERE t.BolBaseRif = ") + chiave +
                          QStringLiteral(" AND t.Bol32Articolo IS NOT NULL") + fineProva);
    }
    Interrogazione chiusa;
    w.chiudi(chiusa);
    q.sql += chiusa.sql;
    q.parametri = valoriUnito + chiusa.parametri;
    return q;
}

// The order: the grid column's, then the key in the same direction, then
// the article ascending, which is a total order (a declaration's articles
// have distinct numbers). `rovescio` turns every term round, a missing
// value included, so that the rows come last first.
QString ordineBolle(const CriteriBolle& c, bool rovescio) {
    // One row per declaration needs no article to order it; every article
    // of each declaration goes in article order.
    const bool discendente = c.discendente != rovescio;
    const QString dir = verso(discendente);
    QStringList ordine;
    const int col = c.ordineColonna >= 0 && c.ordineColonna <= 17 ? c.ordineColonna : 0;
    // A missing value sorts before any other, as SQLite sorts it, on the
    // server too.
    for (const QString& e : ordiniBolle(c.esportazione)[size_t(col)])
        ordine << e + dir + (discendente ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    ordine << QStringLiteral("b.BolKey") + dir;
    if (c.dettaglioArticoli) ordine << QStringLiteral("Bol32Articolo") + verso(rovescio);
    return QStringLiteral(" ORDER BY ") + ordine.join(QStringLiteral(", "));
}

Interrogazione interrogazioneBolle(const CriteriBolle& c, bool rovescio) {
    const Condizioni prova = condizioniArticolo(c, QStringLiteral("p"), false);
    const ParteBolle colonne = colonneBolle(c, prova), righe = righeBolle(c, prova);
    return {colonne.sql + righe.sql + ordineBolle(c, rovescio), colonne.parametri + righe.parametri};
}

// One term of the search's order, on a column of its rows: its name there,
// the letter case rule it is compared by, its direction, and whether it
// can be missing.
struct TermineOrdine {
    QString colonna;
    QString collazione;
    bool discendente = false;
    bool maiNullo = false;
};

// The terms of ordineBolle, in its order.
std::vector<TermineOrdine> terminiBolle(const CriteriBolle& c) {
    std::vector<TermineOrdine> termini;
    const int col = c.ordineColonna >= 0 && c.ordineColonna <= 17 ? c.ordineColonna : 0;
    for (const QString& e : ordiniBolle(c.esportazione)[size_t(col)]) {
        const int spazio = e.indexOf(QLatin1Char(' '));
        QString colonna = spazio < 0 ? e : e.left(spazio);
        if (colonna.startsWith(QLatin1String("b."))) colonna = colonna.mid(2);
        termini.push_back({colonna, spazio < 0 ? QString() : e.mid(spazio), c.discendente, false});
    }
    termini.push_back({QStringLiteral("BolKey"), QString(), c.discendente, true});
    if (c.dettaglioArticoli) termini.push_back({QStringLiteral("Bol32Articolo"), QString(), false, false});
    return termini;
}

// A term on the search's rows wrapped as `q`.
QString suRighe(const TermineOrdine& t) { return QStringLiteral("q.") + t.colonna + t.collazione; }

// The condition that a row of the wrapped search comes after the row of
// order key `k` in the order of `termini`, every term turned round with
// `rovescio`; `compreso` takes that row too. A missing value comes before
// any other, as the order puts it. The first term also bounds the rows as
// an index can find them.
QString oltreChiave(const std::vector<TermineOrdine>& termini, const QVariantList& k, bool rovescio, bool compreso,
                    QVariantList& valori) {
    QStringList alternative, uguali;
    QVariantList valoriAlternative, valoriUguali;
    QString limite;
    QVariantList valoriLimite;
    for (size_t i = 0; i < termini.size(); ++i) {
        const TermineOrdine& t = termini[i];
        const QString e = suRighe(t);
        // The value as the row holds it: a text stored with trailing blanks
        // (by another program) is compared with its blanks, as the order
        // puts it; trimmed, it would come before its own ties.
        QVariant v = k.value(int(i));
        if (v.typeId() == QMetaType::QString) v = vk::db::exactText(v.toString());
        const bool crescente = t.discendente == rovescio;
        QString oltre;
        if (v.isNull()) {
            // Only values come after a missing one, and nothing before it.
            if (crescente) oltre = e + QStringLiteral(" IS NOT NULL");
        } else if (crescente) {
            oltre = e + QStringLiteral(" > ?");
        } else {
            oltre = t.maiNullo ? e + QStringLiteral(" < ?") : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(e);
        }
        if (!oltre.isEmpty()) {
            alternative << QLatin1Char('(') + QStringList(uguali + QStringList{oltre}).join(QStringLiteral(" AND ")) + QLatin1Char(')');
            valoriAlternative += valoriUguali;
            if (!v.isNull()) valoriAlternative << v;
        }
        if (i == 0 && !v.isNull() && (crescente || t.maiNullo)) {
            limite = e + (crescente ? QStringLiteral(" >= ? AND ") : QStringLiteral(" <= ? AND "));
            valoriLimite << v;
        }
        if (v.isNull()) {
            uguali << e + QStringLiteral(" IS NULL");
        } else {
            uguali << e + QStringLiteral(" = ?");
            valoriUguali << v;
        }
    }
    if (compreso) {
        alternative << QLatin1Char('(') + uguali.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        valoriAlternative += valoriUguali;
    }
    valori += valoriLimite + valoriAlternative;
    if (alternative.isEmpty()) return QStringLiteral("1 = 0");
    return limite + QLatin1Char('(') + alternative.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The ORDER BY of the search's rows wrapped as `q` in the order of
// `termini`, every term turned round with `rovescio`.
QString ordineSuRighe(const std::vector<TermineOrdine>& termini, bool rovescio) {
    QStringList ordine;
    for (const TermineOrdine& t : termini) {
        const bool giu = t.discendente != rovescio;
        // The key, never missing, is ordered as the indexes hold it after
        // their column, so that the server walks a tie in the index's order
        // rather than sorting it.
        ordine << suRighe(t) + (giu ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
                      (t.maiNullo ? QString() : giu ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    }
    return QStringLiteral(" ORDER BY ") + ordine.join(QStringLiteral(", "));
}

// The search's rows wrapped as `q`, so that the order's terms are its
// columns wherever they come from.
Interrogazione righeAvvolte(const CriteriBolle& c, const QString& elenco) {
    const Condizioni prova = condizioniArticolo(c, QStringLiteral("p"), false);
    const ParteBolle colonne = colonneBolle(c, prova), righe = righeBolle(c, prova);
    return {QStringLiteral("SELECT ") + elenco + QStringLiteral(" FROM (") + colonne.sql + righe.sql +
                QStringLiteral(") AS q WHERE "),
            colonne.parametri + righe.parametri};
}

}  // namespace

Interrogazione InterrogazioneBolle(const CriteriBolle& c) { return interrogazioneBolle(c, false); }

QStringList ColonneOrdineBolle(const CriteriBolle& c) {
    QStringList colonne;
    for (const TermineOrdine& t : terminiBolle(c)) colonne << t.colonna;
    return colonne;
}

Interrogazione InterrogazioneBolleDaChiave(const CriteriBolle& c, const QVariantList& chiave, int quanti, VersoChiave verso) {
    const bool rovescio = verso == VersoChiave::Prima;
    const std::vector<TermineOrdine> termini = terminiBolle(c);
    Interrogazione q = righeAvvolte(c, QStringLiteral("*"));
    q.sql += oltreChiave(termini, chiave, rovescio, verso == VersoChiave::DaChiave, q.parametri);
    q.sql += ordineSuRighe(termini, rovescio) + QStringLiteral(" LIMIT ?");
    q.parametri << std::max(0, quanti);
    return q;
}

std::vector<ConfrontoOrdine> ConfrontiOrdineBolle(const CriteriBolle& c) {
    std::vector<ConfrontoOrdine> confronti;
    for (const TermineOrdine& t : terminiBolle(c)) {
        // A header's column compares as the schema declares it; a column of
        // an article or an outcome is given its rule in the order itself.
        const bool senzaCaso = t.collazione.contains(QLatin1String("NOCASE"), Qt::CaseInsensitive) ||
                               schema::colonna(QStringLiteral("ModelloBase"), t.colonna).senzaCaso;
        confronti.push_back({t.discendente, senzaCaso});
    }
    return confronti;
}

namespace {

// OrdineRigheBolle, its test of the articles in `fuori` where given.
Interrogazione ordineRighe(const CriteriBolle& c, const FettaBolle* fetta, bool sulServer, Condizioni* fuori) {
    const Condizioni prova = condizioniArticolo(c, QStringLiteral("p"), false);
    QStringList elenco;
    bool perArticolo = false;
    for (const TermineOrdine& t : terminiBolle(c)) {
        elenco << QStringLiteral("q.") + t.colonna;
        for (const char* colonna : kColonnePrimoArticolo) perArticolo = perArticolo || t.colonna == QLatin1String(colonna);
    }
    // Ordered by the first article, the server joins it where the articles
    // are tested declaration by declaration anyway: in a slice, or with no
    // article condition (whose index would otherwise pick the declarations).
    const bool primoUnito = sulServer && perArticolo && !c.dettaglioArticoli && (fetta || c.articoliMolti || prova.vuote());
    const ParteBolle colonne = colonneBolle(c, prova, primoUnito), righe = righeBolle(c, prova, fetta, 0, primoUnito, fuori);
    return {QStringLiteral("SELECT ") + elenco.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + colonne.sql + righe.sql +
                QStringLiteral(") AS q"),
            colonne.parametri + righe.parametri};
}

}  // namespace

Interrogazione OrdineRigheBolle(const CriteriBolle& c, const FettaBolle* fetta, bool sulServer) {
    return ordineRighe(c, fetta, sulServer, nullptr);
}

Interrogazione PrimeRigheBolle(const CriteriBolle& c, const FettaBolle& fetta, int quante, const QVariantList& prima, bool sulServer) {
    Condizioni articoli;
    Interrogazione q = ordineRighe(c, &fetta, sulServer, prima.isEmpty() ? nullptr : &articoli);
    const std::vector<TermineOrdine> termini = terminiBolle(c);
    // Tested before each row's articles are, which SQLite tests in the
    // order written: the rows that could not come first are passed over
    // with a look at their own columns.
    if (!prima.isEmpty()) {
        q.sql += QStringLiteral(" WHERE ") + oltreChiave(termini, prima, true, false, q.parametri);
        if (!articoli.vuote()) {
            q.sql += QStringLiteral(" AND ") + articoli.unite();
            q.parametri += articoli.valori();
        }
    }
    q.sql += ordineSuRighe(termini, false) + QStringLiteral(" LIMIT ?");
    q.parametri << std::max(0, quante);
    return q;
}

bool OrdinePerTaric(const CriteriBolle& c) { return terminiBolle(c).front().colonna == QLatin1String("Bol33Taric8"); }

std::optional<Interrogazione> PrimeRighePerEsito(const CriteriBolle& c, int quante) {
    const std::vector<TermineOrdine> termini = terminiBolle(c);
    const TermineOrdine& esito = termini.front();
    const auto colonna = std::find_if(std::begin(kColonneEsito), std::end(kColonneEsito),
                                      [&](const char* n) { return esito.colonna == QLatin1String(n); });
    if (c.dettaglioArticoli || colonna == std::end(kColonneEsito)) return std::nullopt;
    const QString dir = verso(esito.discendente);
    const QString mancanti = esito.discendente ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    const Condizioni prova = condizioniArticolo(c, QStringLiteral("p"), false);
    // Each part walks its rows in its order and stops at a page: the
    // server would otherwise hash every article the criteria let through
    // (as many as it guesses few) before the first row.
    const ParteBolle colonne = colonneBolle(c, prova), righe = righeBolle(c, prova, nullptr, 0, false, nullptr, true);
    // The search's rows begin with its one table, whatever its criteria.
    const QString base = QStringLiteral(" FROM ModelloBase AS b");
    Q_ASSERT(righe.sql.startsWith(base));
    Interrogazione q{QStringLiteral("SELECT * FROM (SELECT * FROM ("), {}};
    // The declarations without the value, by their keys: those with no
    // outcome, or whose latest outcome lacks it.
    q.sql += colonne.sql + righe.sql + QStringLiteral(" AND %1 IS NULL ORDER BY b.BolKey").arg(esitoUltimo(*colonna)) + dir +
             QStringLiteral(" LIMIT ?) AS n UNION ALL SELECT * FROM (");
    q.parametri += colonne.parametri + righe.parametri + QVariantList{std::max(0, quante)};
    // The others by the outcomes in the order of the column's index, each
    // outcome taken where none came after it; a tie in the declarations'
    // order, which is the index's after its column.
    q.sql += colonne.sql + QStringLiteral(" FROM BollaEsito AS e JOIN ModelloBase AS b ON b.BolKey = e.BolBaseRif") +
             righe.sql.mid(base.size()) +
             QStringLiteral(" AND e.%1 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM BollaEsito AS y WHERE y.BolBaseRif = e.BolBaseRif "
                            "AND y.rowid > e.rowid) ORDER BY e.%1%2")
                 .arg(esito.colonna, esito.collazione) +
             dir + mancanti + QStringLiteral(", e.BolBaseRif") + dir + QStringLiteral(" LIMIT ?) AS v) AS q");
    q.parametri += colonne.parametri + righe.parametri + QVariantList{std::max(0, quante)};
    q.sql += ordineSuRighe(termini, false) + QStringLiteral(" LIMIT ?");
    q.parametri << std::max(0, quante);
    return q;
}

Interrogazione TaricAlPosto(const CriteriBolle& c, int posizione) {
    Interrogazione q{QStringLiteral("SELECT t.Bol33Taric8 AS Bol33Taric8 FROM ModelloArticoli AS t"), {}};
    Condizioni g = condizioniArticolo(c, QStringLiteral("t"), true);
    g.aggiungi(QStringLiteral("t.Bol33Taric8 IS NOT NULL"));
    g.chiudi(q);
    // No rule for the missing codes, which are not among them: the index
    // gives the order either way on either engine.
    q.sql += QStringLiteral(" ORDER BY t.Bol33Taric8 COLLATE NOCASE") + verso(c.discendente) + QStringLiteral(" LIMIT 1 OFFSET ?");
    q.parametri << std::max(0, posizione);
    return q;
}

Interrogazione TaricMancanti(const CriteriBolle& c, int alPiu) {
    Interrogazione q{QStringLiteral("SELECT COUNT(*) AS Mancanti FROM (SELECT 1 FROM ModelloArticoli AS t"), {}};
    Condizioni g = condizioniArticolo(c, QStringLiteral("t"), true);
    g.aggiungi(QStringLiteral("t.Bol33Taric8 IS NULL"));
    g.chiudi(q);
    q.sql += QStringLiteral(" LIMIT ?) AS m");
    q.parametri << std::max(0, alPiu);
    return q;
}

std::optional<Interrogazione> PrimeRigheFinoA(const CriteriBolle& c, const QVariant& fino, int quante) {
    const std::vector<TermineOrdine> termini = terminiBolle(c);
    const QString mostrato = suRighe(termini.front());
    // The articles whose code is within that beginning, and within the
    // tariff code asked for (the same bound as the search's own), so that
    // the index is read from there rather than from its start: one bound
    // each way, which the engine then takes both of.
    QStringList articoli;
    QVariantList valori;
    const QString taric = c.taric.trimmed();
    if (!taric.isEmpty() && !c.discendente) {
        articoli << QStringLiteral("s.Bol33Taric8 >= ?");
        valori << taric;
    } else if (!taric.isEmpty()) {
        if (const QString fine = OltreIlPrefisso(taric); !fine.isEmpty()) {
            articoli << QStringLiteral("s.Bol33Taric8 < ?");
            valori << fine;
        }
    }
    QString righe;
    if (c.discendente) {
        // Missing codes come last: a beginning that reaches them is the
        // whole list.
        if (fino.isNull()) return std::nullopt;
        articoli << QStringLiteral("s.Bol33Taric8 >= ?");
        righe = mostrato + QStringLiteral(" >= ?");
    } else if (fino.isNull()) {
        articoli << QStringLiteral("s.Bol33Taric8 IS NULL");
        righe = QStringLiteral("q.Bol33Taric8 IS NULL");
    } else {
        articoli << (taric.isEmpty() ? QStringLiteral("(s.Bol33Taric8 IS NULL OR s.Bol33Taric8 <= ?)") : QStringLiteral("s.Bol33Taric8 <= ?"));
        righe = QStringLiteral("(q.Bol33Taric8 IS NULL OR %1 <= ?)").arg(mostrato);
    }
    if (!fino.isNull()) valori << fino;
    Interrogazione q = righeAvvolte(c, QStringLiteral("*"));
    q.sql += QStringLiteral("q.BolKey IN (SELECT s.BolBaseRif FROM ModelloArticoli AS s WHERE ") + articoli.join(QStringLiteral(" AND ")) +
             QStringLiteral(") AND ") + righe + ordineSuRighe(termini, false) + QStringLiteral(" LIMIT ?");
    q.parametri += valori;
    if (!fino.isNull()) q.parametri << fino;
    q.parametri << std::max(0, quante);
    return q;
}

Interrogazione BollePerChiavi(const CriteriBolle& c, const std::vector<int32_t>& chiavi) {
    Interrogazione q = righeAvvolte(c, QStringLiteral("*"));
    if (chiavi.empty()) {
        q.sql += QStringLiteral("1 = 0");
        return q;
    }
    q.sql += QStringLiteral("q.BolKey IN (") + QStringList(qsizetype(chiavi.size()), QStringLiteral("?")).join(QLatin1Char(',')) +
             QLatin1Char(')');
    for (const int32_t k : chiavi) q.parametri << k;
    return q;
}

Interrogazione InterrogazioneBollaPerChiave(const CriteriBolle& c, int32_t chiave, int32_t articolo) {
    Interrogazione q = righeAvvolte(c, QStringLiteral("*"));
    q.sql += QStringLiteral("q.BolKey = ?");
    q.parametri << chiave;
    if (c.dettaglioArticoli) {
        q.sql += QStringLiteral(" AND q.Bol32Articolo = ?");
        q.parametri << articolo;
    }
    return q;
}

namespace {

// The count's columns on the rows of the search: the trimmed tax codes
// are counted in characters on either engine.
QString colonneConteggio(bool dettaglioArticoli, const QString& chiave, const QString& piva, const QString& dichiarante) {
    return QStringLiteral("SELECT COUNT(*) AS Righe, ") +
           (dettaglioArticoli ? QStringLiteral("COUNT(DISTINCT %1)").arg(chiave) : QStringLiteral("COUNT(*)")) +
           QStringLiteral(" AS Bolle, MAX(LENGTH(TRIM(%1))) AS LarghezzaPiva, MAX(LENGTH(TRIM(%2))) AS LarghezzaDichiarante")
               .arg(piva, dichiarante);
}

Interrogazione conteggioBolle(const CriteriBolle& c, const FettaBolle* fetta) {
    const ParteBolle righe = righeBolle(c, condizioniArticolo(c, QStringLiteral("p"), false), fetta);
    return {colonneConteggio(c.dettaglioArticoli, QStringLiteral("b.BolKey"), QStringLiteral("b.Bol02SpeditorePiva"),
                             QStringLiteral("b.Bol14DichiarantePiva")) +
                righe.sql,
            righe.parametri};
}

}  // namespace

Interrogazione ConteggioBolleFinoA(const CriteriBolle& c, const QVariantList& chiave) {
    Interrogazione q = righeAvvolte(c, QStringLiteral("COUNT(*) AS Righe"));
    q.sql += oltreChiave(terminiBolle(c), chiave, true, false, q.parametri);
    return q;
}

namespace {

// How many articles the article conditions `g` find, read through the
// tariff codes' index and counted up to `alPiu`: a scalar query.
Interrogazione articoliAlPiu(const Condizioni& g, int alPiu) {
    return {QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ModelloArticoli AS t WHERE %1 LIMIT ?) AS l").arg(g.unite()),
            g.valori() + QVariantList{alPiu}};
}

}  // namespace

Interrogazione ConteggioBolle(const CriteriBolle& c, const FettaBolle& fetta, const QVariantList& chiave) {
    // The rows wrapped, so that the order's terms are columns of theirs; the
    // engine computes only the columns that the count and the order name.
    QVariantList valori;
    const QString prima = oltreChiave(terminiBolle(c), chiave, true, false, valori);
    const Condizioni prova = condizioniArticolo(c, QStringLiteral("p"), false);
    const ParteBolle colonne = colonneBolle(c, prova), righe = righeBolle(c, prova, &fetta);
    return {colonneConteggio(c.dettaglioArticoli, QStringLiteral("q.BolKey"), QStringLiteral("q.Bol02SpeditorePiva"),
                             QStringLiteral("q.Bol14DichiarantePiva")) +
                QStringLiteral(", SUM(CASE WHEN %1 THEN 1 ELSE 0 END) AS Prima FROM (").arg(prima) + colonne.sql + righe.sql +
                QStringLiteral(") AS q"),
            valori + colonne.parametri + righe.parametri};
}

Interrogazione ConteggioBolleEntro(const CriteriBolle& c, int limite) {
    limite = std::max(0, limite);
    // The articles' list of declarations is made whole before the first
    // declaration is counted, however many it holds: made of a few
    // articles a declaration at most, and told whole only when it held
    // fewer than that.
    const int articoli = 4 * limite;
    const Condizioni prova = condizioniArticolo(c, QStringLiteral("p"), false);
    const bool lista = !c.dettaglioArticoli && !prova.vuote() && !c.articoliMolti;
    const ParteBolle righe = righeBolle(c, prova, nullptr, lista ? articoli : 0);
    QString intera = QStringLiteral(", 1 AS Intera");
    QVariantList valori;
    if (lista) {
        const Interrogazione contati = articoliAlPiu(condizioniArticolo(c, QStringLiteral("t"), true), articoli);
        intera = QStringLiteral(", (%1) < ? AS Intera").arg(contati.sql);
        valori = contati.parametri + QVariantList{articoli};
    }
    return {colonneConteggio(c.dettaglioArticoli, QStringLiteral("e.k"), QStringLiteral("e.p"), QStringLiteral("e.d")) + intera +
                QStringLiteral(" FROM (SELECT b.BolKey AS k, b.Bol02SpeditorePiva AS p, b.Bol14DichiarantePiva AS d") +
                righe.sql + QStringLiteral(" LIMIT ?) AS e"),
            valori + righe.parametri + QVariantList{limite}};
}

bool MoltiArticoli(const vk::db::Database& db, const CriteriBolle& c) {
    // As many as a moment's read of their index finds: a list of more is
    // longer to make than a walk of the declarations in the list's order
    // takes to find a page of them.
    constexpr int kMolti = 10000;
    const Condizioni g = condizioniArticolo(c, QStringLiteral("t"), true);
    if (g.vuote()) return false;
    // Without a tariff code nothing but every article tells how many there
    // are: a read as long as the archive, for a choice that the test of
    // each declaration's articles serves whatever their number.
    if (c.taric.trimmed().isEmpty()) return true;
    Interrogazione q = articoliAlPiu(g, kMolti);
    q.sql = QStringLiteral("SELECT (%1) AS Articoli").arg(q.sql);
    return NullNumero(ApriEstrazione(db, q)->field(QStringLiteral("Articoli"))) >= kMolti;
}

Interrogazione PianoEstrazione(const Interrogazione& q) { return {QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.parametri}; }

Interrogazione EstremiBolle() {
    // Each end by a read of its own, which the engine answers from that end
    // of the table; the two in one read would scan it.
    return {QStringLiteral("SELECT (SELECT MIN(rowid) FROM ModelloBase) AS Prima, (SELECT MAX(rowid) FROM ModelloBase) AS Ultima"),
            {}};
}

Interrogazione ProssimaBolla(qint64 da, qint64 oltre) {
    // The headers passed over are walked by their places alone (the
    // table's own order, or the server's index of places), which costs a
    // fraction of the slice's count that reads them after.
    return {QStringLiteral("SELECT (SELECT rowid FROM ModelloBase WHERE rowid >= ? ORDER BY rowid LIMIT 1 OFFSET ?) AS Prossima"),
            {da, std::max<qint64>(1, oltre)}};
}

Interrogazione BollaPrecedente(qint64 finoA, qint64 oltre) {
    return {QStringLiteral("SELECT (SELECT rowid FROM ModelloBase WHERE rowid <= ? ORDER BY rowid DESC LIMIT 1 OFFSET ?) AS Prossima"),
            {finoA, std::max<qint64>(1, oltre)}};
}

PaginaBolle InterrogazionePaginaBolle(const CriteriBolle& c, int primo, int quanti, int righe) {
    primo = std::max(0, primo);
    quanti = std::max(0, quanti);
    PaginaBolle p;
    // A page in the second half is read from the end: an offset costs the
    // rows it passes over, and in a sorted list every row it sorts.
    p.dallaFine = righe > 0 && primo > righe - primo - quanti;
    int salta = primo;
    if (p.dallaFine) {
        salta = std::max(0, righe - primo - quanti);
        quanti = std::max(0, righe - primo - salta);
    }
    p.interrogazione = interrogazioneBolle(c, p.dallaFine);
    p.interrogazione.sql += QStringLiteral(" LIMIT ? OFFSET ?");
    p.interrogazione.parametri << quanti << salta;
    return p;
}

Interrogazione ConteggioBolle(const CriteriBolle& c) { return conteggioBolle(c, nullptr); }

Interrogazione ConteggioBolle(const CriteriBolle& c, const FettaBolle& fetta) { return conteggioBolle(c, &fetta); }

bool StesseRighe(const CriteriBolle& a, const CriteriBolle& b) {
    CriteriBolle x = a;
    x.ordineColonna = b.ordineColonna;
    x.discendente = b.discendente;
    return x == b;
}

Interrogazione InterrogazioneRegistri(bool esportazione) {
    Interrogazione q;
    q.sql = QStringLiteral("SELECT SspCodice, SspDescrizione FROM TabellaSerieSemplificata");
    // A register without the flag is for both flows.
    if (esportazione) q.sql += QStringLiteral(" WHERE IFNULL(SspCarScar, '') <> 'S'");
    q.sql += QStringLiteral(" ORDER BY SspCodice");
    return q;
}

MarcaArchivio VersioneArchivio(const vk::db::Database& db) {
    const auto letta = [](std::unique_ptr<vk::db::Recordset> rs) {
        return rs->eof() ? QString() : rs->field(rs->fieldName(0)).toString();
    };
    if (!db.onServer())
        return {MarcaArchivio::Fonte::File, letta(db.openSnapshot(QStringLiteral("PRAGMA \"%1\".data_version").arg(db.schemaName())))};
    // Read from the counters once the catalogue has shown them whole and
    // open to this user on this session, in one round trip from then on;
    // never before: a read refused would be an error in the server's log at
    // every page.
    static QMutex guardia;
    static QSet<QString> leggibili;
    const QString sessione = db.serverSession() + QLatin1Char('/') + db.schemaName();
    bool noti = false;
    {
        QMutexLocker chiuso(&guardia);
        noti = leggibili.contains(sessione);
    }
    if (!noti && schema::versioneBolleLeggibile(db)) {
        QMutexLocker chiuso(&guardia);
        leggibili.insert(sessione);
        noti = true;
    }
    if (noti) {
        try {
            return {MarcaArchivio::Fonte::Contatori, letta(db.openSnapshot(schema::marcaVersioneBolleSql(db.schemaName())))};
        } catch (const vk::db::DbError& e) {
            // Dropped, or closed to this user, since: the server's own mark
            // below, and the catalogue asked again next time.
            if (e.number() != 3078 && e.number() != vk::db::errNoPermission) throw;
            QMutexLocker chiuso(&guardia);
            leggibili.remove(sessione);
        }
    }
    // A company without the counter: the server's snapshot names the
    // transactions under way and the first not yet begun, so that a write
    // that ends, or begins and ends, anywhere changes it.
    return {MarcaArchivio::Fonte::Server, letta(db.openSnapshot(QStringLiteral("SELECT CAST(pg_current_snapshot() AS text) AS v")))};
}


bool LeggiEntroMisura(vk::db::Workspace& ws, const std::function<void()>& lettura) {
    // Some tens of milliseconds of the engine's work (steps, or the
    // thread's own processor time on the files; the statements' time on
    // the server), for all the reads of one turn of the window's loop: the
    // connection holds it while the turn lasts.
    if (ws.transactionDepth() > 0) {
        lettura();
        return true;
    }
    vk::db::Connection& connessione = ws.connection();
    std::weak_ptr<vk::db::StepLimit> nuova;
    if (!connessione.turnLimit()) nuova = connessione.beginTurnLimit(MisuraFinestra.passi, MisuraFinestra.ms);
    // The measure begun here ends with the turn, or with this read where
    // nobody tells the turn's end; a measure the connection dropped
    // meanwhile (its databases closed) is not ended twice.
    struct Fine {
        std::weak_ptr<vk::db::StepLimit> nuova;
        ~Fine() {
            if (nuova.expired()) return;
            const auto fine = [nuova = nuova] {
                if (const auto misura = nuova.lock()) misura->connection().endTurnLimit();
            };
            if (FineDelTurno) FineDelTurno(fine);
            else fine();
        }
    } fine{nuova};
    vk::db::StepLimit& misura = *connessione.turnLimit();
    try {
        const vk::db::StepLimit::Spend misurata(misura);
        if (misura.spent()) return false;
        lettura();
    } catch (const vk::db::DbError& e) {
        if (!misura.ended(e)) throw;
        return false;
    }
    return true;
}

MarcaArchivio VersioneEntroMisura(vk::db::Workspace& ws, const vk::db::Database& db) {
    MarcaArchivio marca;
    if (!LeggiEntroMisura(ws, [&] { marca = VersioneArchivio(db); })) marca.letta = false;
    return marca;
}

void FineMisuraTurno(vk::db::Workspace& ws) { ws.connection().endTurnLimit(); }

bool MisuraTurnoPerMeta(vk::db::Workspace& ws) {
    const vk::db::StepLimit* misura = ws.connection().turnLimit();
    return !misura || ws.transactionDepth() > 0 || misura->leftMs() >= MisuraFinestra.ms / 2.0;
}

bool MisuraTurnoSpesa(vk::db::Workspace& ws) {
    const vk::db::StepLimit* misura = ws.connection().turnLimit();
    return misura && ws.transactionDepth() == 0 && misura->spent();
}

std::unique_ptr<vk::db::Recordset> ApriEstrazione(const vk::db::Database& db, const Interrogazione& q) {
    sondeDati.tell(&SondeDati::primaEstrazione, db, q.sql);
    auto rs = db.openSnapshot(q.sql, q.parametri);
    sondeDati.tell(&SondeDati::dopoEstrazione, q.sql);
    return rs;
}

void ScorriEstrazione(const vk::db::Database& db, const Interrogazione& q, const std::function<void(const vk::db::Statement&)>& riga) {
    sondeDati.tell(&SondeDati::primaEstrazione, db, q.sql);
    db.forEachRow(q.sql, q.parametri, riga);
    sondeDati.tell(&SondeDati::dopoEstrazione, q.sql);
}

LuogoArchivio LuogoDi(vk::db::Workspace& ws, const vk::db::Database& db) {
    return {db.path(), ws.onServer() ? ws.connection().serverConnInfo() : QString(), ws.busyTimeout()};
}

ArchivioAParte::ArchivioAParte(const LuogoArchivio& luogo, std::shared_ptr<vk::StopSignal> fermo)
    : ws_(std::make_unique<vk::db::Workspace>()), fermo_(fermo) {
    ws_->setBusyTimeout(luogo.attesa);
    // Opening reads the file's schema, and may wait for another program's
    // lock like any read: a stop ends that wait too.
    ws_->connection().setWaitStop(fermo_.get());
    if (!luogo.server.isEmpty()) schema::collegaDittaServer(*ws_, luogo.server);
    db_ = ws_->openDatabase(luogo.percorso);
    if (fermo) interruzione_ = std::make_unique<vk::db::Interruption>(ws_->connection(), std::move(fermo));
}

ArchivioAParte::~ArchivioAParte() {
    interruzione_.reset();
    ws_->connection().setWaitStop(nullptr);
    db_.close();
    ws_->closeAll();
}
