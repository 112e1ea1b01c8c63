#include <QApplication>
#include <QIcon>

#include "Unit1.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(":/icons/lumaro.png"));
    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}
