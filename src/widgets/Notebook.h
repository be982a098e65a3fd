#pragma once

#include <QStackedWidget>
#include <QString>
#include <QStringList>

// A stack of pages of which exactly one is visible, each page addressed by its caption.
class Notebook : public QStackedWidget {
    Q_OBJECT

public:
    explicit Notebook(QWidget *paParent = nullptr);

    // Adds an empty page with the given caption; the notebook owns it.
    QWidget *AddPage(const QString &paCaption);
    QWidget *Page(const QString &paCaption) const;

    QString ActivePage() const;
    // Shows the page with this caption; a caption that names no page changes nothing.
    void SetActivePage(const QString &paCaption);

private:
    QStringList fCaptions; // caption of the page at each index
};
