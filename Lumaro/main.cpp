#include <QIcon>

#include "Application.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(":/icons/lumaro.png"));
    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}
