/*
 * Keeps a list of captions parallel to the stack's pages, so that a caption's position is its
 * page's index.
 */
#include "Notebook.h"

Notebook::Notebook(QWidget *paParent) : QStackedWidget(paParent) {}

QWidget *Notebook::AddPage(const QString &paCaption) {
    auto *page = new QWidget(this);
    page->setAccessibleName(paCaption);
    // The caption goes in before the page, because adding the first page emits currentChanged,
    // whose receivers may ask for ActivePage.
    fCaptions.append(paCaption);
    addWidget(page);
    return page;
}

QWidget *Notebook::Page(const QString &paCaption) const {
    // Among equal captions the first one added is found.
    const int index = fCaptions.indexOf(paCaption);
    return index < 0 ? nullptr : widget(index);
}

QString Notebook::ActivePage() const {
    const int index = currentIndex();
    return index < 0 ? QString() : fCaptions.at(index);
}

void Notebook::SetActivePage(const QString &paCaption) {
    const int index = fCaptions.indexOf(paCaption);
    if (index >= 0)
        setCurrentIndex(index);
}
