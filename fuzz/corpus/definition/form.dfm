object frmFuzz: TFuzzForm
  Left = 396
  Top = 190
  BorderStyle = bsSingle
  Caption = 'Consulta Or'#231'amento'
  ClientHeight = 200
  ClientWidth = 300
  Font.Style = [fsBold]
  Color = clBtnFace
  object pnlMain: TPanel
    Left = 8
    Width = 120
    Height = 40
    object lblName: TLabel
      Caption = 'Nome' +
        ' do cliente'
    end
  end
  object medData: TMaskEdit
    EditMask = '!99/99/0000;1;_'
    Text = '15/03/2026'
  end
  object imgLogo: TImage
    Picture.Data = {
      424D460000000000000036000000280000000200000002000000010020000000
      000010000000000000000000000000000000000000000000FF000000FF000000
      FF000000FF00}
  end
  object cbbNames: TComboBox
    Items.Strings = (
      'a'
      'b')
  end
end
