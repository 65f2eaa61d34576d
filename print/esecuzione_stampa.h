#pragma once
// One print run of a document of the open model: the pages composed by the
// layout functions go through the output channel to the raw print file (or
// the preview file), then to the printer (a PDF file when the machine has
// none) or to the data folder's PRTDOG program. Reads the shared state:
// FlagStampa, stato::stampa.SistemaStampa, the settings file, the open model's records.
#include "print/abbinamento_stampante.h"
#include "print/canale_stampa.h"

#include <QString>
#include <optional>
#include <vector>

// Document codes of the printed pages.
inline const QString kCodiceBase = QStringLiteral("BIMB");
inline const QString kCodiceComplementari = QStringLiteral("BIMC");

// The document's extra left margin from the settings (STAMPE, code-X): a
// whole number 0 to 255 after rounding, else 0.
int LeggiMargineSinistro(const QString& codice);
// The document's top offset in lines (STAMPE, code-Y), 0 when not a number.
double LeggiRigheIniziali(const QString& codice);
// Both, from one reading of the settings.
struct PosizioneStampa {
    int margine = 0;
    double righeIniziali = 0;
};
PosizioneStampa LeggiPosizioneStampa(const QString& codice);

// A raw file name of its own for this run in the private print folder: the
// document's name (NomeFileStampaDocumento) and, when a file of that name is
// still there (a hand-off may still be copying it), a number after it.
QString NomeFileStampaRun(const QString& cartella, const QString& nome);

// Writes `pagine` for document `codice` under the run's FlagStampa ("S" or
// "V") into `file`, then prints them on the printer route or hands the file
// to the port on the raw route. `filePdf`, when given, receives the printed
// pages instead of a printer (the application leaves it empty: a PDF in the
// print folder is written only when no printer is installed, and the
// operator is told its full path, AvvisoStampaPdf). False when nothing could
// be written. `righe` is the document's top offset when the caller has read
// it already (LeggiPosizioneStampa); otherwise it is read here.
void AvvisoStampaPdf(const QString& percorso);
bool EseguiStampa(const QString& codice, const std::vector<PaginaStampa>& pagine, const QString& file,
                  const QString& filePdf = QString(), const StampanteDocumento& stampante = {},
                  std::optional<double> righe = std::nullopt);

// The base page of the open model (document "BIMB"), as the print dialog
// runs it: the lock test, the dates, the box-7 numbering on a real print,
// then the page; the article and tax tables must be open.
void StampaModelloBase();

// The continuation sheets of the open model (document "BIMC"), as the print
// dialog runs them; the article and tax tables must be open.
void StampaComplementari();
