#include "print/esecuzione_stampa.h"

#include "print/numerazione_stampa.h"
#include "forms/dialogs/errori_dati.h"
#include "common/decimal_rounding.h"
#include "common/number_format.h"
#include "common/null_values.h"
#include "common/settings_file.h"
#include "common/stato.h"
#include "data/rec_articolo.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/modello_aperto.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "forms/dialogs/riprova_apertura.h"
#include "data/apertura_modello.h"
#include "data/numerazione_bolla.h"
#include "print/data_stampa.h"
#include "print/fogli_complementari.h"
#include "print/pagina_base.h"
#include "platform/core/paths.h"
#include "platform/db/workspace.h"
#include "print/sistema_stampa.h"

#include "common/date_serial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <cmath>
#include <functional>
#include <memory>

namespace {

int MargineDa(const QString& testo) {
    const auto v = ValoreNumerico(testo);
    if (!v) return 0;
    const double r = Arrotonda(*v, 0);
    return (r >= 0 && r <= 255) ? int(r) : 0;
}

double RigheDa(const QString& testo) { return ValoreNumerico(testo).value_or(0); }

}  // namespace

int LeggiMargineSinistro(const QString& codice) {
    return MargineDa(LeggiIni(stato::impostazioni.FileIni, QStringLiteral("STAMPE"), codice + QStringLiteral("-X")));
}

double LeggiRigheIniziali(const QString& codice) {
    return RigheDa(LeggiIni(stato::impostazioni.FileIni, QStringLiteral("STAMPE"), codice + QStringLiteral("-Y")));
}

PosizioneStampa LeggiPosizioneStampa(const QString& codice) {
    const QStringList v = LeggiIniChiavi(stato::impostazioni.FileIni, QStringLiteral("STAMPE"),
                                         {codice + QStringLiteral("-X"), codice + QStringLiteral("-Y")});
    return {MargineDa(v[0]), RigheDa(v[1])};
}

QString NomeFileStampaRun(const QString& cartella, const QString& nome) {
    QString percorso = cartella + nome;
    // The PDF of an earlier run counts too: it outlives its raw file.
    const auto preso = [](const QString& p) {
        return QFileInfo::exists(p) || QFileInfo::exists(p + QLatin1Char('~')) || QFileInfo::exists(p + QStringLiteral(".pdf"));
    };
    for (int n = 1; preso(percorso); ++n)
        percorso = cartella + nome + QStringLiteral("_%1").arg(n);
    return percorso;
}

void AvvisoStampaPdf(const QString& percorso) {
    vk::MsgBox(QStringLiteral("Nessuna stampante installata: la stampa e' nel file\n") + percorso,
               vk::vbOKOnly | vk::vbInformation, QStringLiteral("STAMPA SU FILE PDF"));
}

bool EseguiStampa(const QString& codice, const std::vector<PaginaStampa>& pagine, const QString& file,
                  const QString& filePdf, const StampanteDocumento& documento, std::optional<double> righe) {
    const QString flag = stato::stampa.FlagStampa;
    if (stato::stampa.SistemaStampa.isEmpty()) LeggiSistemaStampa();
    CanaleStampa canale(flag, stato::stampa.SistemaStampa);
    canale.ImpostaPagina(10, 72, documento.sequenze, documento.qualita);
    const double righeIniziali = righe ? *righe : LeggiRigheIniziali(codice);
    for (const PaginaStampa& p : pagine) canale.ScriviPagina(p, righeIniziali);

    // The prints' folder is the user's alone, made so again before a print
    // is written into it: one that cannot be is told, and nothing is written.
    QString cartellaNegata;
    vk::workingFolder(&cartellaNegata);
    if (!cartellaNegata.isEmpty()) {
        vk::MsgBox(QStringLiteral("IMPOSSIBILE PREPARARE LA CARTELLA DELLE STAMPE, RISERVATA ALL'UTENTE\n") + cartellaNegata,
                   vk::vbOKOnly | vk::vbCritical);
        return false;
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        vk::MsgBox(QStringLiteral("Il nome dell'archivio ") + file + QStringLiteral(" non e' corretto"), vk::vbOKOnly,
                   QStringLiteral("Nome errato"));
        return false;
    }
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out.write(canale.contenutoFile());
    out.close();

    if (flag != QLatin1String("S")) return true;
    const QString stampante = NomeStampanteCorrente();
    if (canale.rottaOggetto()) {
        QString pdf = filePdf;
        const bool senzaStampanti = pdf.isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty();
        if (senzaStampanti) pdf = file + QStringLiteral(".pdf");
        if (!DisegnaPagine(canale.pagineOggetto(), stampante, pdf)) {
            vk::MsgBox(QStringLiteral("Errore nel settaggio della stampante"), vk::vbOKOnly);
            stato::stampa.FlagStampa = QStringLiteral(" ");
            return false;
        }
        // No printer took the pages: the operator learns where they went.
        if (senzaStampanti) AvvisoStampaPdf(QFileInfo(pdf).absoluteFilePath());
        return true;
    }
    if (!InviaStampaPorta(vk::withTrailingSlash(stato::impostazioni.CartellaDati), file, PortaStampa(QString(), stampante)))
        return false;
    // A later document of the run given up clears the print choice, but
    // this file stays for the command that copies it.
    stato::stampa.FileConsegnato = file;
    return true;
}

namespace {

// The acceptance date of the run as "dd/mm/yyyy"; today when none was chosen.
QString TestoDataRun(double seriale) {
    const QDate data = std::lround(seriale) == 0 ? QDate::currentDate() : DataDaSeriale(seriale);
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// The footer of the open model; an empty footer when its row is missing, so
// that no other model's footer is ever printed.
void CaricaPiede(int32_t rif) {
    AzzeraPiede(stato::modello.RecPiede);
    auto& rs = stato::archivi.RsPiede;
    if (!rs) return;
    rs->seek(QStringLiteral("="), {rif});
    if (!rs->noMatch()) PiedeDaTabella(*rs, stato::modello.RecPiede);
}

// The rows of articles 1 to `numero` of the model on `rs` (its index led by
// the model and the article), read in one pass: `vuoto` is called for an
// article without a row, `carica` standing on an article's row, each article
// in turn.
void PerArticolo(const std::unique_ptr<vk::db::Recordset>& rs, int32_t rif, int numero, const std::function<void(int)>& vuoto,
                 const std::function<void(int)>& carica) {
    int prossimo = 1;
    if (rs) {
        rs->walkEqual({rif}, [&] {
            const int n = int(NullNumero(rs->field(QStringLiteral("Bol32Articolo"))));
            if (n > numero) return false;
            if (n < prossimo) return true;
            while (prossimo < n) vuoto(prossimo++);
            carica(prossimo++);
            return true;
        });
    }
    while (prossimo <= numero) vuoto(prossimo++);
}

// Every article of the model with its tax lines, as a Seek of each would
// give them: the articles first, then their tax lines (the one does not
// look at the other).
std::vector<ArticoloDaStampare> CaricaArticoli(int32_t rif, int numero) {
    auto& m = stato::modello;
    // Each article is handed on in turn, so each record is copied once.
    std::vector<TipoRecArticolo> righe;
    righe.reserve(size_t(std::max(numero, 0)));
    const auto articolo = [&](bool riga) {
        return [&, riga](int) {
            AzzeraArticolo(m.RecArticolo, m.RecTributi);
            if (riga) ArticoloDaTabella(*stato::archivi.RsArticoli, m.RecArticolo, m.DefaultArticolo, m.RecTestata.TotaleSecondaUnita);
            righe.push_back(m.RecArticolo);
        };
    };
    PerArticolo(stato::archivi.RsArticoli, rif, numero, articolo(false), articolo(true));
    std::vector<TipoRecTributi> tasse;
    tasse.reserve(righe.size());
    const auto tributi = [&](bool riga) {
        return [&, riga](int) {
            AzzeraTributi(m.RecTributi);
            if (riga) TributiDaTabella(*stato::archivi.RsTributi, m.RecTributi);
            tasse.push_back(m.RecTributi);
        };
    };
    PerArticolo(stato::archivi.RsTributi, rif, numero, tributi(false), tributi(true));
    std::vector<ArticoloDaStampare> articoli;
    articoli.reserve(righe.size());
    for (size_t i = 0; i < righe.size(); ++i) articoli.push_back({std::move(righe[i]), std::move(tasse[i])});
    return articoli;
}

// The footer and articles 1 to `numero` with their taxes, read as one state
// of the model (the file's read lock taken once rather than once a row). A
// read that fails (another program holding the file) is asked about with
// Retry and Cancel, as the articles' editor does; nothing after Cancel.
std::optional<std::vector<ArticoloDaStampare>> CaricaPiedeEArticoli(int32_t rif, int numero) {
    std::vector<ArticoloDaStampare> articoli;
    const bool letti = RipetiSeRiprova(
        [&] {
            const vk::db::ReadScope lettura(stato::archivi.WsModelli());
            CaricaPiede(rif);
            articoli = CaricaArticoli(rif, numero);
        },
        [](const vk::db::DbError& e) {
            const QString testo = TestoLetturaNonRiuscita(QStringLiteral("ARTICOLI DEL MODELLO NON LETTI"), e);
            stato::messaggi.TestoMessaggio = testo;
            return RiprovaApertura(QStringLiteral("ERRORE IN LETTURA TABELLA ARTICOLI"), testo);
        });
    if (!letti) return std::nullopt;
    return articoli;
}

ContestoArticolo ContestoRun(int numeroArticoli) {
    const auto& t = stato::modello.RecTestata;
    ContestoArticolo c;
    c.numeroArticoli = numeroArticoli;
    c.BolDocCod = t.BolDocCod;
    c.BolDocDes = t.BolDocDes;
    c.BolCFPI1 = t.BolCFPI1;
    c.BolCFPI2 = t.BolCFPI2;
    c.TestoDataAccettazione = TestoDataRun(stato::modello.DataAccettazioneScelta);
    // Testo44Chiede stays empty: the header editor empties it on opening a model and nothing writes it.
    c.NazioneNazionale = stato::impostazioni.NazioneNazionale;
    c.NazioneComunitaria = stato::impostazioni.NazioneComunitaria;
    return c;
}

}  // namespace

void StampaComplementari() {
    auto& flag = stato::stampa.FlagStampa;
    if (flag.trimmed().isEmpty()) return;
    const StampanteDocumento stampante = ImpostaStampante(kCodiceComplementari);
    if (flag.trimmed().isEmpty()) return;
    auto& m = stato::modello;
    CaricaTestataModello();
    if (m.RecTestata.BolCumulativa == QLatin1String("N")) {
        const int risposta = vk::MsgBox(QStringLiteral("BOLLA BASE NON ANCORA STAMPATA\n      CONFERMI LA STAMPA"),
                                        vk::vbYesNo | vk::vbQuestion, QStringLiteral("STAMPA BIS"));
        if (risposta != vk::vbYes) return;
    }
    const int numero = m.StatoArticoli.NumeroArticoli;
    // A model of one article has no sheet: no file is opened for it.
    if (NumeroFogliComplementari(numero) == 0) return;

    std::optional<std::vector<ArticoloDaStampare>> letti = CaricaPiedeEArticoli(m.RifModello, numero);
    if (!letti) {
        flag = QStringLiteral(" ");
        return;
    }
    std::vector<ArticoloDaStampare> articoli = std::move(*letti);
    ContestoArticolo contesto = ContestoRun(numero);
    const PosizioneStampa posizione = LeggiPosizioneStampa(kCodiceComplementari);
    contesto.margine = 7 + posizione.margine;
    const std::vector<PaginaStampa> fogli =
        ComponiFogliComplementari(m.RecTestata, m.RecPiede, m.RifModello, std::move(articoli), contesto);
    stato::stampa.NomeFileStampa =
        NomeFileStampaRun(stato::impostazioni.CartellaUtente,
                          NomeFileStampaDocumento(QStringLiteral("IMC"), m.RifModello, m.RecTestata.BolSpKdest));
    EseguiStampa(kCodiceComplementari, fogli, stato::stampa.NomeFileStampa, QString(), stampante, posizione.righeIniziali);
}

void StampaModelloBase() {
    auto& flag = stato::stampa.FlagStampa;
    auto& m = stato::modello;
    {
        const ErroreDati inUso = ControllaBollaInUso(m.RifModello);
        MostraErroreDati(inUso);
        if (inUso.numero > 0) {
            // Nothing composed: no preview to show.
            flag = QStringLiteral(" ");
            return;
        }
    }
    const StampanteDocumento stampante = ImpostaStampante(kCodiceBase);
    if (flag.trimmed().isEmpty()) return;
    m.RecTestata.BolDataAccettazione = 0;
    CaricaTestataModello();
    // Read before the numbering: a read given up takes no number.
    std::optional<std::vector<ArticoloDaStampare>> letti = CaricaPiedeEArticoli(m.RifModello, 1);
    if (!letti) {
        flag = QStringLiteral(" ");
        return;
    }

    // The dates of the run: today when none was chosen, the acceptance never
    // before the declaration.
    const double oggi = SerialeDaData(QDate::currentDate());
    if (m.RecTestata.BolCumulativa != QLatin1String("*") && std::lround(m.DataDichiarazioneScelta) <= 0)
        m.DataDichiarazioneScelta = oggi;
    if (std::lround(m.DataAccettazioneScelta) == 0) m.DataAccettazioneScelta = oggi;
    if (std::floor(m.DataAccettazioneScelta) < std::floor(m.DataDichiarazioneScelta))
        m.DataAccettazioneScelta = m.DataDichiarazioneScelta;
    // Box 7 and the header row, committed before the first line is composed
    // so that no row stays locked while the printer works. A numbering
    // given up prints nothing, the continuation sheets included.
    if (!NumeraBolla()) {
        flag = QStringLiteral(" ");
        return;
    }

    const int numero = m.StatoArticoli.NumeroArticoli;
    ContestoArticolo contesto = ContestoRun(numero);
    const std::vector<ArticoloDaStampare> articoli = std::move(*letti);
    ContestoBase base;
    base.rifModello = m.RifModello;
    base.TestoDataAccettazione = contesto.TestoDataAccettazione;
    base.TestoDataDichiarazione = TestoDataStampa(m.DataDichiarazioneScelta);
    const PosizioneStampa posizione = LeggiPosizioneStampa(kCodiceBase);
    base.margineExtra = posizione.margine;
    const PaginaStampa pagina = ComponiPaginaBase(m.RecTestata, m.RecPiede, articoli.front(), contesto, base);
    stato::stampa.NomeFileStampa =
        NomeFileStampaRun(stato::impostazioni.CartellaUtente,
                          NomeFileStampaDocumento(QStringLiteral("IMB"), m.RifModello, m.RecTestata.BolSpKdest));
    EseguiStampa(kCodiceBase, {pagina}, stato::stampa.NomeFileStampa, QString(), stampante, posizione.righeIniziali);
}
