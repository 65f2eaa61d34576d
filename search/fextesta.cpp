/*
 * Builds a sizable, captioned form with no controls or handlers.
 */
#include "search/fextesta.h"

FexTesta::FexTesta() : Form(QStringLiteral("FexTesta")) {
    setCaption(QStringLiteral("BOLLA EXPORT"));
    setBorderStyle(vk::ui::vbSizable);
    resize(6000, 3000);
}
