#pragma once
// Stand-in for the metadata sheet until it is built: an empty sheet that opens for the selected rows.
#include <QDialog>

class sheetMetaData : public QDialog {
    Q_OBJECT
public:
    // The open sheet, or a new one when none is open (a closed sheet is gone).
    static sheetMetaData* instance();

    // Fills the sheet from the selected queue rows.
    bool loadMetaData();
    void Show();

private:
    sheetMetaData();
};
