#pragma once
// The preview viewer VediDoc: shows the preview file of a print run without
// its condensed-text markers, lets the operator zoom, unlock and edit the
// text, change its font, print it (or the selection) and save it as a plain
// text file. The preview file and its clean copy are deleted as soon as the
// text is loaded.
#include "platform/ui/common_dialogs.h"
#include "platform/ui/form.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// A preview without its "~" markers. Each pair of markers encloses a
// condensed span; every span is kept, however many the page holds.
struct SpanCompresso {
    int inizio = 0;     // first character, counted from 0 in the shown text
    int lunghezza = 0;
};
struct TestoPulito {
    QString copia;                       // the lines, each ending with CR LF, markers removed
    QString testo;                       // the same lines as the box shows them (LF)
    std::vector<int32_t> posizioni;      // marker positions in the copy, from 1
    std::vector<SpanCompresso> compressi;  // the spans in the shown text
};
// Lines end at CR LF, CR or LF alike; a lone LF counts like CR LF, since the
// copy writes every line end as CR LF. A marker left open runs to the end.
TestoPulito TogliMarcatori(const QString& contenuto);

// Deletes the print file and its "~" twin (FileStampaDaCancellare) once the
// print is done; a look-up that fails on the device is told and may be
// retried (EsisteArchivio).
void CancellaFileStampa();


class VediDoc : public vk::ui::Form {
public:
    VediDoc();

    vk::ui::TextEditor& RichTextBox1;
    vk::ui::MenuItem& Mv_end;
    vk::ui::MenuItem& Mv_save;
    vk::ui::MenuItem& Mv_prt;
    vk::ui::MenuItem& Mv_piu;
    vk::ui::MenuItem& Mv_men;
    vk::ui::MenuItem& Mv_mod;
    vk::ui::MenuItem& Mv_font;

    // The condensed spans of the shown text (in small print, 7.5 points).
    const std::vector<SpanCompresso>& compressi() const { return PosizioniCompressi; }
    int zoom() const { return Zoom; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onResize() override;
    void onKeyDown(int& keyCode, int shift) override;

private:
    void CaricaDocumento();
    void ApplicaCaratteriPiccoli();
    void aggiornaTitolo();
    void cambiaDimensione(double passo, double limite);
    void modifica();
    void scegliFont();
    void stampa();
    bool salvaConNome();
    void esci();

    std::vector<SpanCompresso> PosizioniCompressi;
    QString SegnoModifica;
    QString TitoloBase;
    double DimensioneBase = 9.0;
    int Zoom = 0;
};
